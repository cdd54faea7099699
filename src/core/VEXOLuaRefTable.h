// VEXOLuaRefTable: a Lua table in which engine objects keep values alive (or,
// when weak, observe them) under integer keys handed out from a free stack.
#pragma once

#include "foundation/TQLeanArray.h"

#include <cstdint>

struct lua_State;

class VEXOLuaRefTable {
public:
	static const uint32_t KEY_CHUNK = 1024;

	// Makes a fresh table (weak in keys and values, or plain) and forgets
	// every key handed out before.
	void			Init				( lua_State* L, bool weak );
	bool			IsOpen				() const;
	// Pushes table [ key ]; nil when nothing is stored there.
	void			PushValue			( lua_State* L, int key ) const;
	// Drops the table's registry entry and the key stack.
	void			Release				( lua_State* L );
	// Stores the value at idx under a new key and returns the key.
	int				Store				( lua_State* L, int idx );
	// Removes the value and puts the key back on the free stack.
	void			Unstore				( lua_State* L, int key );

private:
	uint32_t		TakeKey				();

	int							mTableKey = -2;
	TQLeanArray < uint32_t >	mFreeKeys;		// capacity is every key ever issued
	uint32_t					mFreeCount = 0;
};
