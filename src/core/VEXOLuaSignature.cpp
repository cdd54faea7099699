// VEXOLuaSignature: the one-pass check of a call's arguments.
#include "core/VEXOLuaSignature.h"

#include "core/VEXOLuaState.h"

// Every engine call from Lua runs this check: it reads the type tags of the
// argument slots as the VM lays them out rather than through one API call
// per argument.
extern "C" {
#include "lstate.h"
}

//----------------------------------------------------------------//
bool VEXOLuaSignature::Fits ( lua_State* L ) const {

	const TValue* argument = L->base;
	const TValue* top = L->top;
	for ( uint32_t position = 0; position < this->mCount; ++position, ++argument ) {
		int type = argument < top ? ttype ( argument ) : LUA_TNIL;
		if ((( this->mTaken [ position ] >> type ) & 1u ) == 0 ) {
			// The letters give the message, so it reads as every other check's.
			VEXOLuaState ( L ).CheckParams ( 1, this->mText, true );
			return false;
		}
	}
	return true;
}
