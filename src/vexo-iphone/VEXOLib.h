// VEXOLib: the conversions every platform bridge uses between Lua values
// and the platform's values. A platform value pushes itself as exactly one
// Lua value; numbers, strings and tables become platform values. Tables are
// read as dictionaries (an array's keys are numbers), and values of no
// platform kind (booleans, functions, userdata, threads) are left out. A
// table met again while it is being read (a table inside itself) and values
// nested deeper than Lua itself nests calls are left out and logged.
#pragma once

#include "platform/VEXOPlatformValue.h"

struct lua_State;

enum {
	// The nesting limit.
	VEXOLib_NestedTooDeep_D		= 160,
};

class VEXOLib {
public:

	static constexpr int MAX_NESTING = 200;

	//----------------------------------------------------------------//
	// A table as a dictionary; NONE for any other value.
	static VEXOPlatformValue	DictionaryFromLua	( lua_State* L, int index );
	// By the Lua type: a number, a string, a table as a dictionary; NONE for
	// the rest.
	static VEXOPlatformValue	ObjectFromLua		( lua_State* L, int index );
	// A number, or a string that reads as one; NONE for any other value.
	static VEXOPlatformValue	NumberFromLua		( lua_State* L, int index );
	static void					RegisterLogMessages	();
	// A string, or a number's text; NONE for any other value.
	static VEXOPlatformValue	StringFromLua		( lua_State* L, int index );
	// Pushes exactly one value: nil, a string (strings, data as bytes, dates
	// in ISO 8601, errors as their description), a number or a table.
	static void					ToLua				( lua_State* L, const VEXOPlatformValue& value );
};
