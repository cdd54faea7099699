// VEXOLuaSignature: the one-pass check of a call's arguments.
#include "core/VEXOLuaSignature.h"

#include "core/VEXOLuaVM.h"

//----------------------------------------------------------------//
// Every engine call from Lua runs this check.
int VEXOLuaSignature::Misfit ( lua_State* L ) const {

	for ( uint32_t position = 0; position < this->mCount; ++position ) {
		int type = VEXOLuaVM::ArgumentType ( L, ( int )position + 1 );
		if ((( this->mTaken [ position ] >> type ) & 1u ) == 0 ) return ( int )position + 1;
	}
	return 0;
}
