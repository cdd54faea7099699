// The reads of a running call, in whichever form the core was built with:
// both forms answer the same.
#include "core/VEXOLuaVM.h"

#include <gtest/gtest.h>

#include <lauxlib.h>
#include <lualib.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Records what the direct reads of a running Lua call return, so that they can be compared with
// arguments known in advance. Those reads make sense only inside a call, so two C functions that
// scripts know as "probe" and "walk" perform them and store the results in the shared sSeen, which
// the tests examine after Run has returned. SetUp empties sSeen and builds a new state on the
// allocator defined here, with a 16-byte userdata as the global "block".
struct Seen {
	std::vector < int >		mTypes;
	void*					mUpvalue = nullptr;
	void*					mExact = nullptr;
	void*					mOtherSize = nullptr;
	void*					mPastTheLast = nullptr;
	void*					mUserdata = nullptr;
	std::vector < std::string >	mStrings;
};

Seen sSeen;

//----------------------------------------------------------------//
// probe ( ... ): what the running call's reads see of its arguments.
int _probe ( lua_State* L ) {
	// Goes one position beyond the four arguments the test passes, so that a missing one is read
	// too.
	for ( int position = 1; position <= 5; ++position ) {
		sSeen.mTypes.push_back ( VEXOLuaVM::ArgumentType ( L, position ));
	}
	sSeen.mUpvalue = VEXOLuaVM::RunningUpvalue ( L );
	sSeen.mUserdata = lua_touserdata ( L, 3 );
	// The test passes the 16-byte "block" as argument 3. The same argument is then asked for with
	// a wrong size, and position 6 lies past the last argument.
	sSeen.mExact = VEXOLuaVM::UserdataBlock ( L, 3, 16 );
	sSeen.mOtherSize = VEXOLuaVM::UserdataBlock ( L, 3, 8 );
	sSeen.mPastTheLast = VEXOLuaVM::UserdataBlock ( L, 6, 16 );
	return 0;
}

//----------------------------------------------------------------//
void SeeString ( lua_State* L, int, void* ) {
	// The type is tested first because lua_tostring would also turn numbers into text, and they
	// would end up in the list.
	if ( lua_type ( L, -1 ) == LUA_TSTRING ) {
		sSeen.mStrings.push_back ( lua_tostring ( L, -1 ));
	}
}

//----------------------------------------------------------------//
// walk ( ... ): the strings of the whole stack.
int _walk ( lua_State* L ) {
	int top = lua_gettop ( L );
	VEXOLuaVM::VisitStack ( L, &SeeString, nullptr );
	EXPECT_EQ ( lua_gettop ( L ), top );
	return 0;
}

//----------------------------------------------------------------//
void* Alloc ( void*, void* ptr, size_t, size_t newSize ) {
	// Lua's allocator contract: a new size of 0 frees the block and returns null. For any other
	// size realloc also covers new blocks, since it treats a null pointer as a fresh allocation.
	if ( newSize == 0 ) {
		free ( ptr );
		return nullptr;
	}
	return realloc ( ptr, newSize );
}

// Behaves just like Alloc but is another function, so a lookup has to compare the function itself
// to tell them apart.
void* OtherAlloc ( void* ud, void* ptr, size_t oldSize, size_t newSize ) {
	return Alloc ( ud, ptr, oldSize, newSize );
}

//----------------------------------------------------------------//
class VEXOLuaVMTest : public ::testing::Test {
protected:
	// Only its address matters: it is the allocator's data pointer and also the upvalue bound to
	// "probe".
	char		mAllocData = 0;
	lua_State*	L = nullptr;

	void SetUp () override {
		// The vectors are only ever appended to, so results of an earlier test would otherwise
		// remain in front.
		sSeen = Seen ();
		this->L = lua_newstate ( &Alloc, &this->mAllocData );
		luaL_openlibs ( this->L );
		lua_pushlightuserdata ( this->L, &this->mAllocData );
		lua_pushcclosure ( this->L, &_probe, 1 );
		lua_setglobal ( this->L, "probe" );
		lua_register ( this->L, "walk", &_walk );
		*static_cast < double* >( lua_newuserdata ( this->L, 16 )) = 1.0;
		lua_setglobal ( this->L, "block" );
	}

	void TearDown () override {
		lua_close ( this->L );
	}

	void Run ( const char* code ) {
		ASSERT_EQ ( luaL_dostring ( this->L, code ), 0 ) << lua_tostring ( this->L, -1 );
	}
};

} // namespace

//----------------------------------------------------------------//
TEST_F ( VEXOLuaVMTest, ReadsTheRunningCallsArgumentsAndUpvalue ) {

	this->Run ( "probe ( 1, 'two', block, nil )" );

	// Position 4 is an explicit nil and position 5 was not passed at all. Both read as LUA_TNIL,
	// whereas lua_type would give LUA_TNONE for the second.
	const std::vector < int > types = { LUA_TNUMBER, LUA_TSTRING, LUA_TUSERDATA, LUA_TNIL, LUA_TNIL };
	EXPECT_EQ ( sSeen.mTypes, types ) << "an argument left out reads as nil";
	EXPECT_EQ ( sSeen.mUpvalue, &this->mAllocData );
	EXPECT_NE ( sSeen.mUserdata, nullptr );
	EXPECT_EQ ( sSeen.mExact, sSeen.mUserdata );
	EXPECT_EQ ( sSeen.mOtherSize, nullptr ) << "a block of another size is no match";
	EXPECT_EQ ( sSeen.mPastTheLast, nullptr );
}

//----------------------------------------------------------------//
TEST_F ( VEXOLuaVMTest, FindsTheAllocatorsDataOnlyForItsAllocator ) {

	EXPECT_EQ ( VEXOLuaVM::AllocatorData ( this->L, &Alloc ), &this->mAllocData );
	EXPECT_EQ ( VEXOLuaVM::AllocatorData ( this->L, &OtherAlloc ), nullptr );
}

//----------------------------------------------------------------//
TEST_F ( VEXOLuaVMTest, VisitsTheSlotsOfTheCallingFunctionsToo ) {

	// "walk" is not called in a return statement, so it is no tail call and the frame of "inner"
	// is still on the stack when it is visited.
	this->Run (
		"local outer = 'outer local'\n"
		"local function inner ( argument ) local mine = 'inner local' walk ( 'walked' ) return mine end\n"
		"inner ( 'inner argument' )\n" );

	// From the outermost function inwards. Each string shows once, because an argument sits in one
	// slot that caller and callee share, and SeeString passes over functions and other values.
	const std::vector < std::string > strings = { "outer local", "inner argument", "inner local", "walked" };
	EXPECT_EQ ( sSeen.mStrings, strings );
}
