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
	// button:down (), went down in this step; button:isDown (); button:isUp ();
	// button:up (), went up in this step: whether FLAG is set, or with
	// SET false whether it is clear
	template < uint32_t FLAG, bool SET >
	static int _flag ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOButtonSensor, "U" )
		state.Push ((( self->mState & FLAG ) != 0 ) == SET );
		return 1;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "down", _flag < DOWN, true > ),
		Handler ( "isDown", _flag < IS_DOWN, true > ),
		Handler ( "isUp", _flag < IS_DOWN, false > ),
		Handler ( "up", _flag < UP, true > ),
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

