// VEXOLuaSignature: a handler's signature compiled where it is written. For
// each argument it holds the set of Lua types the argument may have, so a
// call checks its arguments in one pass over the stack without reading the
// letters again; the letters are kept for the message of a mismatch.
//
// One letter per argument: 'B' boolean, 'C' coroutine, 'F' function,
// 'L' light userdata, 'N' number, 'S' string, 'T' table, 'U' userdata; the
// lower-case letter takes that type or nil (a missing argument counts as
// nil); '*', '.' and any other character take anything.
#pragma once

#include <lua.h>

#include <cstdint>

class VEXOLuaSignature {
public:

	static const uint32_t MAX_ARGUMENTS = 24;

	//----------------------------------------------------------------//
	constexpr VEXOLuaSignature ( const char* text ) :
		mText ( text ) {

		for ( uint32_t position = 0; text [ position ]; ++position ) {
			if ( position == MAX_ARGUMENTS ) throw "a signature of more arguments than VEXOLuaSignature holds";
			this->mTaken [ position ] = TakenBy ( text [ position ]);
			// Arguments after the last that is checked need no look.
			if ( this->mTaken [ position ] != ANY ) {
				this->mCount = position + 1;
			}
		}
	}

	// True when the arguments from index 1 on fit; otherwise the first
	// that does not is logged as VEXOLuaState::CheckParams logs it.
	bool			Fits				( lua_State* L ) const;
	const char*		GetText				() const { return this->mText; }

private:

	static constexpr uint16_t ANY = 0xffff;

	//----------------------------------------------------------------//
	// One bit per Lua type, as VEXOLuaState::CheckParams reads the letter.
	static constexpr uint16_t TakenBy ( char letter ) {
		int type = LUA_TNONE;
		switch ( letter & ~0x20 ) {
			case 'B': type = LUA_TBOOLEAN; break;
			case 'C': type = LUA_TTHREAD; break;
			case 'F': type = LUA_TFUNCTION; break;
			case 'L': type = LUA_TLIGHTUSERDATA; break;
			case 'N': type = LUA_TNUMBER; break;
			case 'S': type = LUA_TSTRING; break;
			case 'T': type = LUA_TTABLE; break;
			case 'U': type = LUA_TUSERDATA; break;
			default: return ANY;
		}
		bool optional = letter >= 'a' && letter <= 'z';
		return ( uint16_t )(( 1u << type ) | ( optional ? 1u << LUA_TNIL : 0u ));
	}

	const char*		mText;
	uint32_t		mCount = 0;
	uint16_t		mTaken [ MAX_ARGUMENTS ] = {};
};
