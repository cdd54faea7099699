// VEXOButtonSensor: press and release records and the state queries.
#include "sim/VEXOButtonSensor.h"

#include "core/VEXOLog.h"
#include "core/VEXOLuaBinding.h"
#include "foundation/TQStream.h"

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOButtonSensor, VEXOSensor ) {

	//----------------------------------------------------------------//
	// button:down (): went down in this step
	static int _down ( lua_State* L ) {

		VEXO_LUA_SETUP ( VEXOButtonSensor, "U" )
		state.Push (( self->mState & DOWN ) != 0 );
		return 1;
	}

	//----------------------------------------------------------------//
	// button:isDown ()
	static int _isDown ( lua_State* L ) {

		VEXO_LUA_SETUP ( VEXOButtonSensor, "U" )
		state.Push (( self->mState & IS_DOWN ) != 0 );
		return 1;
	}

	//----------------------------------------------------------------//
	// button:isUp ()
	static int _isUp ( lua_State* L ) {

		VEXO_LUA_SETUP ( VEXOButtonSensor, "U" )
		state.Push (( self->mState & IS_DOWN ) == 0 );
		return 1;
	}

	//----------------------------------------------------------------//
	// button:up (): went up in this step
	static int _up ( lua_State* L ) {

		VEXO_LUA_SETUP ( VEXOButtonSensor, "U" )
		state.Push (( self->mState & UP ) != 0 );
		return 1;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "down", _down ),
		Handler ( "isDown", _isDown ),
		Handler ( "isUp", _isUp ),
		Handler ( "up", _up ),
	};
};

//================================================================//
// VEXOButtonSensor
//================================================================//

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
void VEXOButtonSensor::Reset () {

	this->mState &= ~( DOWN | UP );
}

//----------------------------------------------------------------//
VEXOButtonSensor::VEXOButtonSensor () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOButtonSensor::~VEXOButtonSensor () {
}

