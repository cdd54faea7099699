// VEXOKeyboardSensor: key records, the changed-key list and the key queries.
#include "sim/VEXOKeyboardSensor.h"

#include "core/VEXOLog.h"
#include "core/VEXOLuaBinding.h"
#include "foundation/TQStream.h"

#include <cstring>

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOKeyboardSensor, VEXOSensor ) {

	//----------------------------------------------------------------//
	// keyboard:keyDown ( keys ), and keyIsDown, keyIsUp, keyUp alike: for
	// each key of a string, or for one key code, whether its MASK flag is
	// WANTED
	template < uint32_t MASK, bool WANTED >
	static int _keyFlags ( lua_State* L ) {

		VEXO_LUA_SETUP ( VEXOKeyboardSensor, "U" )

		if ( lua_type ( L, 2 ) == LUA_TSTRING ) {
			size_t length;
			const char* keys = lua_tolstring ( L, 2, &length );
			length = strnlen ( keys, length );
			if ( length > INT32_MAX || !lua_checkstack ( L, ( int )length )) return 0;
			for ( size_t i = 0; i < length; ++i ) {
				uint32_t flags = self->mKeys [( uint8_t )keys [ i ]];
				state.Push ((( flags & MASK ) != 0 ) == WANTED );
			}
			return ( int )length;
		}

		if ( lua_type ( L, 2 ) == LUA_TNUMBER ) {
			uint32_t keyCode = state.GetValue < uint32_t >( 2, 0 );
			bool known = keyCode < TOTAL_KEYS;
			uint32_t flags = known ? self->mKeys [ keyCode ] : 0;
			state.Push ( known && ((( flags & MASK ) != 0 ) == WANTED ));
			return 1;
		}
		return 0;
	}

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( ALT ),
		VEXO_CONST ( CONTROL ),
		VEXO_CONST ( SHIFT ),
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "keyDown", _keyFlags < DOWN, true > ),			// went down in this step
		Handler ( "keyIsDown", _keyFlags < IS_DOWN, true > ),
		Handler ( "keyIsUp", _keyFlags < IS_DOWN, false > ),
		Handler ( "keyUp", _keyFlags < UP, true > ),				// went up in this step
	};
};

//----------------------------------------------------------------//
void VEXOKeyboardSensor::HandleEvent ( VEXOLuaState& state, TQStream& eventStream ) {

	uint32_t keyCode = eventStream.Read < uint32_t >( 0 );
	bool down = eventStream.Read < uint8_t >( 0 ) != 0;
	if ( keyCode >= TOTAL_KEYS ) return;

	uint32_t& key = this->mKeys [ keyCode ];

	// Only a key's first change in a step lists it, so the list never
	// holds more than every key once.
	if ( !( key & ( DOWN | UP ))) {
		this->mChanged [ this->mChangedCount++ ] = keyCode;
	}

	if ( down ) {
		key |= IS_DOWN | DOWN;
	}
	else {
		key = ( key & ~( IS_DOWN | UP )) | UP;
	}

	this->RaiseCallback ( state, keyCode, down );
}

//----------------------------------------------------------------//
void VEXOKeyboardSensor::Reset () {

	for ( uint32_t i = 0; i < this->mChangedCount; ++i ) {
		this->mKeys [ this->mChanged [ i ]] &= ~( DOWN | UP );
	}
	this->mChangedCount = 0;
}

//----------------------------------------------------------------//
VEXOKeyboardSensor::VEXOKeyboardSensor () {

	LuaBinding::SetType ( this );
	memset ( this->mKeys, 0, sizeof ( this->mKeys ));
	memset ( this->mChanged, 0, sizeof ( this->mChanged ));
}

//----------------------------------------------------------------//
VEXOKeyboardSensor::~VEXOKeyboardSensor () {
}

