// VEXOSensor: the callback every sensor shares.
#include "sim/VEXOSensor.h"

#include "core/VEXOLog.h"
#include "core/VEXOLuaSetup.h"

//================================================================//
// VEXOSensor
//================================================================//

//----------------------------------------------------------------//
bool VEXOSensor::PushCallback ( VEXOLuaState& state ) {

	if ( this->mCallback.IsEmpty ()) return false;
	if ( this->PushLocal ( state, this->mCallback ) && !lua_isnil ( state, -1 )) return true;
	lua_pop ( state, 1 );
	return false;
}

//----------------------------------------------------------------//
// Scripts cannot create sensors: only their device does.
void VEXOSensor::RegisterLuaClass ( VEXOLuaState& state ) {

	lua_pushcfunction ( state, VEXOAlertNewIsUnsupported );
	lua_setfield ( state, -2, "new" );
}

//----------------------------------------------------------------//
void VEXOSensor::RegisterLuaFuncs ( VEXOLuaState& state ) {

	luaL_Reg regTable [] = {
		{ "setCallback",		_setCallback },
		{ nullptr, nullptr }
	};
	luaL_register ( state, nullptr, regTable );
}

//----------------------------------------------------------------//
void VEXOSensor::Reset () {
}

//----------------------------------------------------------------//
VEXOSensor::VEXOSensor () {

	this->SetType < VEXOSensor, VEXOLuaObject >( this );
}

//----------------------------------------------------------------//
VEXOSensor::~VEXOSensor () {
}

//================================================================//
// Lua handlers
//================================================================//

//----------------------------------------------------------------//
// sensor:setCallback ( [ callback ] )
int VEXOSensor::_setCallback ( lua_State* L ) {

	VEXO_LUA_SETUP ( VEXOSensor, "U" )
	if ( lua_isnoneornil ( L, 2 )) {
		self->ClearLocal ( self->mCallback );
	}
	else {
		self->SetLocal ( state, 2, self->mCallback );
	}
	return 0;
}
