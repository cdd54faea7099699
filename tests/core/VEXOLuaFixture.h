// A fresh engine context per test, its log written to a temporary file the
// test can read back, and helpers to run Lua from a test.
#pragma once

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaRuntime.h"
#include "core/VXHCore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

class VEXOLuaFixture : public ::testing::Test {
protected:

	void SetUp () override {
		this->mContext = VXHContextCreate ();
		this->L = VXHContextGetLuaState ();
		this->mLogMgr = GetGlobal < VEXOLogMgr >();
		this->mLogPath = testing::TempDir () + "vexo_log_" + std::to_string ( getpid ()) + ".txt";
		ASSERT_TRUE ( this->mLogMgr->OpenFile ( this->mLogPath.c_str ()));
	}

	void TearDown () override {
		VXHContextDelete ( this->mContext );
		remove ( this->mLogPath.c_str ());
	}

	// Everything logged so far; the log starts over afterwards.
	std::string TakeLog () {
		fflush ( this->mLogMgr->GetFile ());
		std::ifstream file ( this->mLogPath );
		std::stringstream text;
		text << file.rdbuf ();
		this->mLogMgr->OpenFile ( this->mLogPath.c_str ());
		return text.str ();
	}

	// How many times the piece stands in the text, such as a message in a log.
	static size_t CountOf ( const std::string& text, const std::string& piece ) {
		size_t count = 0;
		for ( size_t at = text.find ( piece ); at != std::string::npos; at = text.find ( piece, at + 1 )) {
			++count;
		}
		return count;
	}

	// The log since the last take holds the message once, or nothing when
	// the message is null; what names the call in a failure.
	void ExpectLogged ( const char* message, const std::string& what ) {
		std::string log = this->TakeLog ();
		if ( message ) {
			EXPECT_EQ ( CountOf ( log, message ), 1u ) << what << "\n" << log;
		}
		else {
			EXPECT_EQ ( log, "" ) << what;
		}
	}

	// Runs a chunk named "test" with no results; false when it failed.
	bool RunLua ( const char* code ) {
		VEXOLuaState state ( this->L );
		int top = lua_gettop ( this->L );
		if ( luaL_loadbuffer ( this->L, code, strlen ( code ), "=test" ) != 0 ) {
			ADD_FAILURE () << lua_tostring ( this->L, -1 );
			lua_settop ( this->L, top );
			return false;
		}
		bool ok = state.DebugCall ( 0, 0 ) == 0;
		EXPECT_EQ ( lua_gettop ( this->L ), top );
		return ok;
	}

	// The engine object a Lua global holds, or null.
	template < typename TYPE >
	TYPE* Global ( const char* name ) {
		VEXOLuaState state ( this->L );
		lua_getglobal ( this->L, name );
		TYPE* object = state.GetLuaObject < TYPE >( -1, false );
		lua_pop ( this->L, 1 );
		return object;
	}

	// Runs a chunk that must succeed; the log tells why it did not.
	void ExpectLua ( const char* code ) {
		bool ok = this->RunLua ( code );
		EXPECT_TRUE ( ok ) << this->TakeLog ();
	}

	// Defines the Lua global expectEq ( actual, expected [, what ] ), which
	// raises an error naming both values when they differ.
	bool DefineExpectEq () {
		return this->RunLua (
			"function expectEq ( actual, expected, what )\n"
			"	if actual ~= expected then\n"
			"		error ( string.format ( '%s: expected %s, got %s', what or 'value', tostring ( expected ), tostring ( actual )), 2 )\n"
			"	end\n"
			"end\n"
		);
	}

	// The value of a Lua expression, as text (tostring).
	std::string Eval ( const char* expression ) {
		std::string code = std::string ( "return tostring ( " ) + expression + " )";
		VEXOLuaState state ( this->L );
		int top = lua_gettop ( this->L );
		std::string result = "<error>";
		if ( luaL_loadbuffer ( this->L, code.c_str (), code.size (), "=test" ) == 0 && state.DebugCall ( 0, 1 ) == 0 ) {
			result = lua_tostring ( this->L, -1 );
		}
		lua_settop ( this->L, top );
		return result;
	}

	int				mContext = 0;
	lua_State*		L = nullptr;
	VEXOLogMgr*		mLogMgr = nullptr;
	std::string		mLogPath;
};
