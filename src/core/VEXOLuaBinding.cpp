// VEXOLuaBinding: pushing a block's values, constants and functions.
#include "core/VEXOLuaBinding.h"

//----------------------------------------------------------------//
void VEXOLuaConst::Register ( VEXOLuaState& state ) const {

	if ( this->mCompute ) {
		state.SetField ( -1, this->mName, this->mCompute ( this->mValue.mNumber ));
		return;
	}
	this->mValue.Push ( state );
	lua_setfield ( state, -2, this->mName );
}

//----------------------------------------------------------------//
void VEXOLuaRow::Push ( VEXOLuaState& state ) const {

	lua_State* L = state;
	int upvalues = 0;
	if ( this->mSignature ) {
		lua_pushstring ( L, this->mSignature );
		++upvalues;
	}
	for ( uint32_t i = 0; i < this->mDefaultCount; ++i ) {
		this->mDefaults [ i ].Push ( L );
		++upvalues;
	}
	lua_pushcclosure ( L, this->mFunction, upvalues );
}

//----------------------------------------------------------------//
void VEXOLuaValue::Push ( lua_State* L ) const {

	switch ( this->mType ) {
		case BOOLEAN:	lua_pushboolean ( L, this->mBoolean ? 1 : 0 ); break;
		case NUMBER:	lua_pushnumber ( L, this->mNumber ); break;
		case STRING:	lua_pushstring ( L, this->mString ); break;
		default:		lua_pushnil ( L ); break;
	}
}
