// VEXOButtonSensor: press and release records and the state queries.
#include "sim/VEXOButtonSensor.h"

#include "core/VEXOLog.h"
#include "core/VEXOLuaFactoryClass.h"
#include "core/VEXOLuaSetup.h"
#include "foundation/TQStream.h"

//================================================================//
// VEXOButtonSensor
//================================================================//

//----------------------------------------------------------------//
VEXOLuaClass* VEXOButtonSensor::GetLuaClass () {
	return AffirmGlobal < VEXOLuaFactoryClass < VEXOButtonSensor > >();
}

//----------------------------------------------------------------//
// A release keeps the went-down flag, so a press and a release within one
// step both stay visible until the next step.
void VEXOButtonSensor::HandleEvent ( VEXOLuaState& state, TQStream& eventStream ) {

	bool down = eventStream.Read < uint8_t >( 0 ) != 0;
	if ( down ) {
		this->mState |= IS_DOWN | DOWN;
	}
	else {
		this->mState = ( this->mState & ~( IS_DOWN | UP )) | UP;
	}

	this->RaiseCallback ( state, down );
}

//----------------------------------------------------------------//
void VEXOButtonSensor::RegisterLuaFuncs ( VEXOLuaState& state ) {

	luaL_Reg regTable [] = {
		{ "down",				_down },
		{ "isDown",				_isDown },
		{ "isUp",				_isUp },
		{ "up",					_up },
		{ nullptr, nullptr }
	};
	luaL_register ( state, nullptr, regTable );
}

//----------------------------------------------------------------//
void VEXOButtonSensor::Reset () {

	this->mState &= ~( DOWN | UP );
}

//----------------------------------------------------------------//
VEXOButtonSensor::VEXOButtonSensor () {

	this->SetType < VEXOButtonSensor, VEXOSensor >( this );
}

//----------------------------------------------------------------//
VEXOButtonSensor::~VEXOButtonSensor () {
}

//================================================================//
// Lua handlers
//================================================================//

//----------------------------------------------------------------//
// button:down (): went down in this step
int VEXOButtonSensor::_down ( lua_State* L ) {

	VEXO_LUA_SETUP ( VEXOButtonSensor, "U" )
	state.Push (( self->mState & DOWN ) != 0 );
	return 1;
}

//----------------------------------------------------------------//
// button:isDown ()
int VEXOButtonSensor::_isDown ( lua_State* L ) {

	VEXO_LUA_SETUP ( VEXOButtonSensor, "U" )
	state.Push (( self->mState & IS_DOWN ) != 0 );
	return 1;
}

//----------------------------------------------------------------//
// button:isUp ()
int VEXOButtonSensor::_isUp ( lua_State* L ) {

	VEXO_LUA_SETUP ( VEXOButtonSensor, "U" )
	state.Push (( self->mState & IS_DOWN ) == 0 );
	return 1;
}

//----------------------------------------------------------------//
// button:up (): went up in this step
int VEXOButtonSensor::_up ( lua_State* L ) {

	VEXO_LUA_SETUP ( VEXOButtonSensor, "U" )
	state.Push (( self->mState & UP ) != 0 );
	return 1;
}
