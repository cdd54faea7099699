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

#include "core/VEXOInlineAtLink.h"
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

	constexpr const char*	GetText		() const { return this->mText; }
	// The position of the first argument that does not fit; 0 when all do.
	VEXO_INLINE_AT_LINK int Misfit ( lua_State* L ) const;

	//----------------------------------------------------------------//
	// The Lua type a letter asks for, in either case; LUA_TNONE for one
	// that takes anything.
	static constexpr int TypeOf ( char letter ) {
		switch ( letter & ~0x20 ) {
			case 'B': return LUA_TBOOLEAN;
			case 'C': return LUA_TTHREAD;
			case 'F': return LUA_TFUNCTION;
			case 'L': return LUA_TLIGHTUSERDATA;
			case 'N': return LUA_TNUMBER;
			case 'S': return LUA_TSTRING;
			case 'T': return LUA_TTABLE;
			case 'U': return LUA_TUSERDATA;
			default: return LUA_TNONE;
		}
	}

private:

	static constexpr uint16_t ANY = 0xffff;

	//----------------------------------------------------------------//
	// One bit per Lua type, as VEXOLuaState::CheckParams reads the letter.
	static constexpr uint16_t TakenBy ( char letter ) {
		int type = TypeOf ( letter );
		if ( type == LUA_TNONE ) return ANY;
		bool optional = letter >= 'a' && letter <= 'z';
		return ( uint16_t )(( 1u << type ) | ( optional ? 1u << LUA_TNIL : 0u ));
	}

	const char*		mText;
	uint32_t		mCount = 0;
	uint16_t		mTaken [ MAX_ARGUMENTS ] = {};
};
