// VEXOLib: conversions that walk nested values. Each conversion keeps the
// tables it is inside and its depth; Lua stack room is checked before each
// nested value is pushed, and a failure is logged once, after the walk,
// when the stack is back to where it was.
#include "vexo-iphone/VEXOLib.h"

#include "core/VEXOLogMgr.h"

#include <lua.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

//================================================================//
// Conversion
//================================================================//
struct Conversion {

	lua_State*					L;
	std::vector < const void* >	mTables;		// the tables being read, outermost first
	// Counts the levels open now, not the tables met. Enter raises it and a finished table lowers
	// it, so a thousand tables side by side stay at the same depth.
	int							mDepth = 0;
	// Set by Enter and read when the conversion ends, so a walk that leaves out many values still
	// logs one line.
	bool						mTruncated = false;

	//----------------------------------------------------------------//
	explicit Conversion ( lua_State* state ) : L ( state ) {}

	//----------------------------------------------------------------//
	~Conversion () {
		if ( this->mTruncated ) {
			VEXOLog ( this->L, VEXOLib_NestedTooDeep_D, VEXOLib::MAX_NESTING );
		}
	}

	//----------------------------------------------------------------//
	// Room for one more level that needs slots stack slots.
	bool Enter ( int slots ) {

		// Depths 0 to 199 may open a level, so with MAX_NESTING at 200 the 201st table inside
		// another is refused. A refusal leaves mDepth as it was, and the caller must then return
		// without lowering it.
		if ( this->mDepth >= VEXOLib::MAX_NESTING || !lua_checkstack ( this->L, slots )) {
			this->mTruncated = true;
			return false;
		}
		++this->mDepth;
		return true;
	}

	//----------------------------------------------------------------//
	VEXOPlatformValue Dictionary ( int index ) {

		// The index must be absolute, because the pushes below would make a relative one point
		// elsewhere.
		if ( lua_type ( L, index ) != LUA_TTABLE ) return VEXOPlatformValue ();

		const void* table = lua_topointer ( L, index );
		// Only the tables still open are searched. A table inside itself gives NONE, while one
		// table stored under two keys is converted twice, since it was popped from mTables after
		// the first.
		if ( std::find ( this->mTables.begin (), this->mTables.end (), table ) != this->mTables.end ()) return VEXOPlatformValue ();
		if ( !this->Enter ( 2 )) return VEXOPlatformValue ();
		this->mTables.push_back ( table );

		// lua_next keys Lua's own way; no key is read by anything that could
		// change it (a number made a string would end the walk).
		VEXOPlatformValue dictionary = VEXOPlatformValue::Dictionary ();
		// The key sits at top + 1 and its value at top + 2. Both places hold while nested tables
		// are read, since those work further up the stack.
		int top = lua_gettop ( L );
		lua_pushnil ( L );
		while ( lua_next ( L, index )) {
			VEXOPlatformValue key = this->Object ( top + 1 );
			// An entry is dropped whole when either half has no platform form: a key of true or a
			// function as value leaves no trace in the dictionary.
			if ( !key.IsNone ()) {
				VEXOPlatformValue value = this->Object ( top + 2 );
				if ( !value.IsNone ()) {
					dictionary.SetNew ( std::move ( key ), std::move ( value ));
				}
			}
			// Drops the value and leaves the key on top, where lua_next needs it to find the next
			// entry.
			lua_settop ( L, top + 1 );
		}

		this->mTables.pop_back ();
		--this->mDepth;
		return dictionary;
	}

	//----------------------------------------------------------------//
	VEXOPlatformValue Object ( int index ) {

		switch ( lua_type ( L, index )) {
			// The Lua type decides here, so the string "12" stays a string even though
			// NumberFromLua would accept it.
			case LUA_TNUMBER:	return VEXOLib::NumberFromLua ( L, index );
			case LUA_TSTRING:	return VEXOLib::StringFromLua ( L, index );
			case LUA_TTABLE:	return this->Dictionary ( index );
			default:			return VEXOPlatformValue ();
		}
	}

	//----------------------------------------------------------------//
	void Push ( const VEXOPlatformValue& value ) {

		switch ( value.GetKind ()) {

			case VEXOPlatformValue::STRING:
			case VEXOPlatformValue::DATA:
			case VEXOPlatformValue::ERROR:
				// Pushed by length, so data holding zero bytes arrives whole.
				lua_pushlstring ( L, value.GetText ().data (), value.GetText ().size ());
				return;

			case VEXOPlatformValue::NUMBER:
				lua_pushnumber ( L, value.GetNumber ());
				return;

			case VEXOPlatformValue::DATE: {
				std::string text = value.ISO8601String ();
				lua_pushlstring ( L, text.data (), text.size ());
				return;
			}

			case VEXOPlatformValue::ARRAY: {
				// One slot for the table and one for the element being stored. A refused level
				// breaks out to the nil at the end.
				if ( !this->Enter ( 2 )) break;
				const std::vector < VEXOPlatformValue >& elements = value.GetElements ();
				lua_createtable ( L, ( int )std::min < size_t >( elements.size (), INT32_MAX ), 0 );
				for ( size_t i = 0; i < elements.size (); ++i ) {
					this->Push ( elements [ i ]);
					// Lua counts from 1, so element 0 lands at key 1. A NONE element stores nil:
					// of three elements with the second NONE, keys 1 and 3 are set.
					lua_rawseti ( L, -2, ( int )( i + 1 ));
				}
				--this->mDepth;
				return;
			}

			case VEXOPlatformValue::DICTIONARY: {
				// Three slots: the table, the key and the value.
				if ( !this->Enter ( 3 )) break;
				lua_createtable ( L, 0, ( int )std::min < size_t >( value.GetEntries ().size (), INT32_MAX ));
				for ( const VEXOPlatformValue::Entry& entry : value.GetEntries ()) {
					const VEXOPlatformValue& key = entry.first;
					// Only strings and numbers key a table; NaN keys nothing.
					if ( key.GetKind () == VEXOPlatformValue::STRING ) {
						lua_pushlstring ( L, key.GetText ().data (), key.GetText ().size ());
					}
					else if ( key.GetKind () == VEXOPlatformValue::NUMBER && !std::isnan ( key.GetNumber ())) {
						lua_pushnumber ( L, key.GetNumber ());
					}
					else {
						// Nothing has been pushed for this entry yet, so skipping it keeps the
						// stack level.
						continue;
					}
					this->Push ( entry.second );
					lua_rawset ( L, -3 );
				}
				--this->mDepth;
				return;
			}

			case VEXOPlatformValue::NONE:
				break;
		}
		// Reached for NONE and for refused levels. The rawseti and rawset above pop one value for
		// each Push, so a case that pushed nothing would upset the stack.
		lua_pushnil ( L );
	}
};

} // namespace

//----------------------------------------------------------------//
VEXOPlatformValue VEXOLib::DictionaryFromLua ( lua_State* L, int index ) {

	Conversion conversion ( L );
	// Makes a relative index absolute before anything is pushed: with 5 values on the stack, -2
	// becomes 4. Pseudo-indices, from LUA_REGISTRYINDEX down, pass unchanged.
	return conversion.Dictionary ( index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop ( L ) + index + 1 : index );
}

//----------------------------------------------------------------//
VEXOPlatformValue VEXOLib::NumberFromLua ( lua_State* L, int index ) {

	// Unlike lua_tolstring, neither call changes the value in place, so this can read a key under
	// lua_next.
	if ( !lua_isnumber ( L, index )) return VEXOPlatformValue ();
	return VEXOPlatformValue::Number ( lua_tonumber ( L, index ));
}

//----------------------------------------------------------------//
VEXOPlatformValue VEXOLib::ObjectFromLua ( lua_State* L, int index ) {

	Conversion conversion ( L );
	return conversion.Object ( index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop ( L ) + index + 1 : index );
}

//----------------------------------------------------------------//
void VEXOLib::RegisterLogMessages () {

	VEXOLogMgr* logMgr = AffirmGlobal < VEXOLogMgr >();
	if ( logMgr ) {
		logMgr->RegisterLogMessage ( VEXOLib_NestedTooDeep_D, VEXOLogMgr::LOG_WARNING, "values nested more than %d deep, or too many for the Lua stack, were left out of a conversion" );
	}
}

//----------------------------------------------------------------//
// A number is read from a copy: converting the value itself would change
// a key under lua_next.
VEXOPlatformValue VEXOLib::StringFromLua ( lua_State* L, int index ) {

	size_t length = 0;
	const char* text = nullptr;
	switch ( lua_type ( L, index )) {
		case LUA_TSTRING:
			text = lua_tolstring ( L, index, &length );
			return VEXOPlatformValue::String ( std::string ( text, length ));
		case LUA_TNUMBER: {
			if ( !lua_checkstack ( L, 1 )) return VEXOPlatformValue ();
			lua_pushvalue ( L, index );
			text = lua_tolstring ( L, -1, &length );
			VEXOPlatformValue value = VEXOPlatformValue::String ( std::string ( text, length ));
			// The text belongs to the copy on the stack, so it is taken into a std::string before
			// the copy is popped.
			lua_pop ( L, 1 );
			return value;
		}
		default:
			return VEXOPlatformValue ();
	}
}

//----------------------------------------------------------------//
void VEXOLib::ToLua ( lua_State* L, const VEXOPlatformValue& value ) {

	Conversion conversion ( L );
	conversion.Push ( value );
}
