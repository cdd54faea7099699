// Reference tables and the handles engine objects keep on Lua values.
#include "VEXOLuaFixture.h"

#include "core/VEXOLuaRef.h"
#include "core/VEXOLuaRefTable.h"

#include <lualib.h>

TEST ( VEXOLuaRefTable, KeysCountFromOneAndReuseTheLastReleased ) {

	lua_State* L = luaL_newstate ();
	VEXOLuaRefTable table;
	table.Init ( L, false );

	lua_pushstring ( L, "value" );
	EXPECT_EQ ( table.Store ( L, -1 ), 1 );
	EXPECT_EQ ( table.Store ( L, -1 ), 2 );
	EXPECT_EQ ( table.Store ( L, -1 ), 3 );
	table.Unstore ( L, 2 );
	table.PushValue ( L, 2 );
	EXPECT_TRUE ( lua_isnil ( L, -1 ));
	lua_pop ( L, 1 );
	EXPECT_EQ ( table.Store ( L, -1 ), 2 );
	EXPECT_EQ ( table.Store ( L, -1 ), 4 );

	// Past the first block of keys the stack refills with the next block.
	for ( int key = 5; key <= 1024; ++key ) {
		ASSERT_EQ ( table.Store ( L, -1 ), key );
	}
	EXPECT_EQ ( table.Store ( L, -1 ), 1025 );
	table.PushValue ( L, 1025 );
	EXPECT_STREQ ( lua_tostring ( L, -1 ), "value" );

	table.Release ( L );
	lua_close ( L );
}

class VEXOLuaRefFixture : public VEXOLuaFixture {
protected:
	// Pushes a fresh table with a field v set to the value.
	void PushTable ( int value ) {
		lua_newtable ( this->L );
		lua_pushnumber ( this->L, value );
		lua_setfield ( this->L, -2, "v" );
	}

	int PushedField () {
		lua_getfield ( this->L, -1, "v" );
		int value = ( int )lua_tonumber ( this->L, -1 );
		lua_pop ( this->L, 2 );
		return value;
	}
};

TEST_F ( VEXOLuaRefFixture, StrongKeepsAndWeakLetsGo ) {

	VEXOLuaRef strong;
	VEXOLuaRef weak;
	this->PushTable ( 1 );
	EXPECT_TRUE ( strong.SetStrongRef ( this->L, -1 ));
	this->PushTable ( 2 );
	EXPECT_TRUE ( weak.SetWeakRef ( this->L, -1 ));
	lua_pop ( this->L, 2 );

	GetGlobal < VEXOLuaRuntime >()->ForceGarbageCollection ();

	EXPECT_TRUE ( strong.PushRef ( this->L ));
	EXPECT_EQ ( this->PushedField (), 1 );

	// PushValue leaves the key to the holder; PushRef gives it back.
	EXPECT_FALSE ( weak.PushValue ( this->L ));
	EXPECT_TRUE ( lua_isnil ( this->L, -1 ));
	lua_pop ( this->L, 1 );
	EXPECT_FALSE ( weak.IsNil ());

	EXPECT_FALSE ( weak.PushRef ( this->L ));
	EXPECT_TRUE ( lua_isnil ( this->L, -1 ));
	lua_pop ( this->L, 1 );
	EXPECT_TRUE ( weak.IsNil ());
}

TEST_F ( VEXOLuaRefFixture, NilStaysEmpty ) {

	VEXOLuaRef ref;
	this->PushTable ( 1 );
	ref.SetStrongRef ( this->L, -1 );
	lua_pushnil ( this->L );
	EXPECT_FALSE ( ref.SetStrongRef ( this->L, -1 ));
	EXPECT_TRUE ( ref.IsNil ());
	EXPECT_FALSE ( ref.PushRef ( this->L ));
	EXPECT_TRUE ( lua_isnil ( this->L, -1 ));
	lua_settop ( this->L, 0 );
}

TEST_F ( VEXOLuaRefFixture, CopyingHandsTheKeyOver ) {

	VEXOLuaRef source;
	this->PushTable ( 7 );
	source.SetStrongRef ( this->L, -1 );
	lua_pop ( this->L, 1 );

	VEXOLuaRef copy ( source );
	EXPECT_TRUE ( source.IsNil ());
	EXPECT_TRUE ( copy.PushRef ( this->L ));
	EXPECT_EQ ( this->PushedField (), 7 );

	VEXOLuaRef assigned;
	assigned = copy;
	EXPECT_TRUE ( copy.IsNil ());

	// Once the holder gives the key back and another value takes it, the
	// old handles must not reach that value.
	assigned.Clear ();
	VEXOLuaRef other;
	this->PushTable ( 8 );
	other.SetStrongRef ( this->L, -1 );
	lua_pop ( this->L, 1 );
	EXPECT_FALSE ( source.PushRef ( this->L ));
	EXPECT_FALSE ( copy.PushRef ( this->L ));
	lua_pop ( this->L, 2 );
	EXPECT_TRUE ( other.PushRef ( this->L ));
	EXPECT_EQ ( this->PushedField (), 8 );
}
