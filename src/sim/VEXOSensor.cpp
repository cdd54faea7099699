// VEXOSensor: the callback every sensor shares.
#include "sim/VEXOSensor.h"

#include "core/VEXOLog.h"
#include "core/VEXOLuaBinding.h"

//================================================================//
// Lua
//================================================================//

VEXO_LUA_BASE ( VEXOSensor, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// sensor:setCallback ( [ callback ] )
	static int _setCallback ( lua_State* L ) {

		VEXO_LUA_SETUP ( VEXOSensor, "U" )
		if ( lua_isnoneornil ( L, 2 )) {
			// A missing argument and nil mean the same: the callback is dropped.
			self->ClearLocal ( self->mCallback );
		}
		else {
			self->SetLocal ( state, 2, self->mCallback );
		}
		return 0;
	}

	static constexpr VEXOLuaRow CLASS_FUNCTIONS [] = {
		Handler ( "new", VEXOAlertNewIsUnsupported ),
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "setCallback", _setCallback ),
	};
};

//================================================================//
// VEXOSensor
//================================================================//

//----------------------------------------------------------------//
bool VEXOSensor::PushCallback ( VEXOLuaState& state ) {

	if ( this->mCallback.IsEmpty ()) return false;
	// On success the callback stays on top of the stack. RaiseCallback counts its arguments from
	// there: with 4 values before, the callback is at 5, two arguments make the top 7, and 7 - 5
	// gives 2.
	if ( this->PushLocal ( state, this->mCallback ) && !lua_isnil ( state, -1 )) return true;
	// A push that yields nil still takes a stack slot; it is removed so that a false result leaves
	// the stack as it was.
	lua_pop ( state, 1 );
	return false;
}

//----------------------------------------------------------------//
void VEXOSensor::Reset () {
}

//----------------------------------------------------------------//
VEXOSensor::VEXOSensor () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOSensor::~VEXOSensor () {
}

