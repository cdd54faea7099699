// VEXOLuaRefTable: amortised key allocation, so storing and dropping a
// reference never searches the table.
#include "core/VEXOLuaRefTable.h"

#include <lua.h>
#include <lauxlib.h>

//----------------------------------------------------------------//
void VEXOLuaRefTable::Init ( lua_State* L, bool weak ) {

	// Keys of an earlier table mean nothing in the new one, so numbering starts again at 1.
	this->mFreeKeys.Clear ();
	this->mFreeCount = 0;

	lua_newtable ( L );
	if ( weak ) {
		lua_newtable ( L );
		lua_pushstring ( L, "kv" );
		lua_setfield ( L, -2, "__mode" );
		lua_setmetatable ( L, -2 );
	}
	// Pops the table, leaving the stack as it was; the registry entry is what keeps the table
	// alive.
	this->mTableKey = luaL_ref ( L, LUA_REGISTRYINDEX );
}

//----------------------------------------------------------------//
bool VEXOLuaRefTable::IsOpen () const {

	return this->mTableKey > 0;
}

//----------------------------------------------------------------//
void VEXOLuaRefTable::PushValue ( lua_State* L, int key ) const {

	if ( !this->IsOpen ()) {
		lua_pushnil ( L );
		return;
	}
	lua_rawgeti ( L, LUA_REGISTRYINDEX, this->mTableKey );
	lua_rawgeti ( L, -1, key );
	// The value takes the table's slot, so the caller sees one push in total.
	lua_replace ( L, -2 );
}

//----------------------------------------------------------------//
void VEXOLuaRefTable::Release ( lua_State* L ) {

	// The runtime's destructor passes null once the state is closed; its registry is gone by then,
	// and only the members are reset.
	if ( this->IsOpen () && L ) {
		luaL_unref ( L, LUA_REGISTRYINDEX, this->mTableKey );
	}
	this->mTableKey = -2;
	this->mFreeKeys.Clear ();
	this->mFreeCount = 0;
}

//----------------------------------------------------------------//
int VEXOLuaRefTable::Store ( lua_State* L, int idx ) {

	if ( !this->IsOpen ()) return -2;
	// Made absolute because pushing the table shifts relative indices: with three values on the
	// stack, -1 becomes 3. Pseudo-indices stay as they are.
	idx = ( idx < 0 && idx > LUA_REGISTRYINDEX ) ? lua_gettop ( L ) + idx + 1 : idx;

	uint32_t key = this->TakeKey ();
	if ( !key ) return -2;

	lua_rawgeti ( L, LUA_REGISTRYINDEX, this->mTableKey );
	lua_pushvalue ( L, idx );
	lua_rawseti ( L, -2, ( int )key );
	lua_pop ( L, 1 );
	return ( int )key;
}

//----------------------------------------------------------------//
uint32_t VEXOLuaRefTable::TakeKey () {

	if ( this->mFreeCount == 0 ) {
		// Refill with the next KEY_CHUNK keys, the lowest on top.
		uint32_t capacity = this->mFreeKeys.Size () + KEY_CHUNK;
		this->mFreeKeys.Resize ( capacity );
		if ( this->mFreeKeys.Size () != capacity ) return 0;
		for ( uint32_t i = 0; i < KEY_CHUNK; ++i ) {
			// The second refill has capacity 2048: slot 0 gets 2048 and slot 1023 gets 1025, which
			// is taken first. The slots above are room for returned keys.
			this->mFreeKeys [ i ] = capacity - i;
		}
		this->mFreeCount = KEY_CHUNK;
	}
	return this->mFreeKeys [ --this->mFreeCount ];
}

//----------------------------------------------------------------//
void VEXOLuaRefTable::Unstore ( lua_State* L, int key ) {

	if ( !this->IsOpen () || key <= 0 ) return;

	lua_rawgeti ( L, LUA_REGISTRYINDEX, this->mTableKey );
	lua_pushnil ( L );
	lua_rawseti ( L, -2, key );
	lua_pop ( L, 1 );

	// The stack can hold every key ever issued, so there is always room.
	if ( this->mFreeCount < this->mFreeKeys.Size ()) {
		// The key is the next one handed out, so it must be returned just once and not used
		// afterwards.
		this->mFreeKeys [ this->mFreeCount++ ] = ( uint32_t )key;
	}
}
