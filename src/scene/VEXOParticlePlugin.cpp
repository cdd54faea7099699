// VEXOParticlePlugin: the register count every plug-in reports to scripts.
#include "scene/VEXOParticlePlugin.h"

#include "core/VEXOLuaSetup.h"

//----------------------------------------------------------------//
// plugin:getSize ()
int VEXOParticlePlugin::_getSize ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOParticlePlugin, "U" )
	state.Push ( self->mSize );
	return 1;
}

//----------------------------------------------------------------//
VEXOParticlePlugin::VEXOParticlePlugin () {

	this->SetType < VEXOParticlePlugin, VEXOLuaObject >( this );
}

//----------------------------------------------------------------//
VEXOParticlePlugin::~VEXOParticlePlugin () {
}

//----------------------------------------------------------------//
void VEXOParticlePlugin::RegisterLuaFuncs ( VEXOLuaState& state ) {

	luaL_Reg regTable [] = {
		{ "getSize",			_getSize },
		{ nullptr, nullptr }
	};
	luaL_register ( state, nullptr, regTable );
}
