// VEXOParticlePlugin: the register count every plug-in reports to scripts.
#include "scene/VEXOParticlePlugin.h"

#include "core/VEXOLuaBinding.h"

VEXO_LUA_BASE ( VEXOParticlePlugin, VEXOLuaObject ) {

	static constexpr VEXOLuaRow METHODS [] = {
		Method < &VEXOParticlePlugin::GetSize >( "getSize" ),
	};
};

//----------------------------------------------------------------//
VEXOParticlePlugin::VEXOParticlePlugin () {

	// This runs before the constructor body of a concrete plug-in, so a type set there is set
	// after this one and on top of it.
	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOParticlePlugin::~VEXOParticlePlugin () {
}
