// VEXOLuaBinding: pushing a block's values, constants and functions.
#include "core/VEXOLuaBinding.h"

#include "core/VEXOLuaVM.h"

//----------------------------------------------------------------//
void VEXOLuaConst::Register ( VEXOLuaState& state ) const {

	// Here mValue is the input of mCompute, not the constant itself.
	if ( this->mCompute ) {
		state.SetField ( -1, this->mName, this->mCompute ( this->mValue.mNumber ));
		return;
	}
	// The push moves the table from -1 to -2, where lua_setfield looks for it before popping the
	// value.
	this->mValue.Push ( state );
	lua_setfield ( state, -2, this->mName );
}

//----------------------------------------------------------------//
void VEXOLuaRow::Push ( VEXOLuaState& state ) const {

	lua_State* L = state;
	if ( this->mKeepsRow ) {
		// The upvalue is the row's address, not a copy, so the row must outlive the Lua function.
		lua_pushlightuserdata ( L, const_cast < VEXOLuaRow* >( this ));
		lua_pushcclosure ( L, this->mFunction, 1 );
	}
	else {
		lua_pushcfunction ( L, this->mFunction );
	}
}

//----------------------------------------------------------------//
// Every bound call with defaults or a signature of its own asks.
const VEXOLuaRow* VEXOLuaRow::Running ( lua_State* L ) {
	// Meaningful only inside a function pushed with its row; one pushed plain has no upvalue to
	// read.
	return static_cast < const VEXOLuaRow* >( VEXOLuaVM::RunningUpvalue ( L ));
}

//----------------------------------------------------------------//
void VEXOLuaValue::Push ( lua_State* L ) const {

	switch ( this->mType ) {
		case BOOLEAN:	lua_pushboolean ( L, this->mBoolean ? 1 : 0 ); break;
		case NUMBER:	lua_pushnumber ( L, this->mNumber ); break;
		case STRING:	lua_pushstring ( L, this->mString ); break;
		// A constant made from a null string lands here as nil.
		default:		lua_pushnil ( L ); break;
	}
}
