// VEXOJsonParser: JSON values to Lua values and back, over jansson.
#include "util/VEXOJsonParser.h"

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLogMgr.h"

#include <jansson.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <unordered_set>

static_assert ( VEXOJsonParser::MAX_DEPTH == JSON_PARSER_MAX_DEPTH, "the writer's depth must be one the reader takes back" );

namespace {

//----------------------------------------------------------------//
// The reader's depth limit keeps this recursion short.
bool PushJson ( lua_State* L, json_t* json ) {

	if ( !lua_checkstack ( L, 3 )) return false;

	switch ( json_typeof ( json )) {

		case JSON_OBJECT: {
			lua_createtable ( L, 0, ( int )json_object_size ( json ));
			const char* key;
			size_t keyLength;
			json_t* value;
			json_object_keylen_foreach ( json, key, keyLength, value ) {
				lua_pushlstring ( L, key, keyLength );
				if ( !PushJson ( L, value )) return false;
				lua_rawset ( L, -3 );
			}
			return true;
		}
		case JSON_ARRAY: {
			size_t size = json_array_size ( json );
			lua_createtable ( L, ( int )size, 0 );
			for ( size_t i = 0; i < size; ++i ) {
				if ( !PushJson ( L, json_array_get ( json, i ))) return false;
				lua_rawseti ( L, -2, ( int )( i + 1 ));
			}
			return true;
		}
		case JSON_STRING:
			lua_pushlstring ( L, json_string_value ( json ), json_string_length ( json ));
			return true;
		case JSON_INTEGER:
			lua_pushnumber ( L, ( lua_Number )json_integer_value ( json ));
			return true;
		case JSON_REAL:
			lua_pushnumber ( L, json_real_value ( json ));
			return true;
		case JSON_TRUE:
			lua_pushboolean ( L, 1 );
			return true;
		case JSON_FALSE:
			lua_pushboolean ( L, 0 );
			return true;
		case JSON_NULL:
			lua_pushlightuserdata ( L, nullptr );
			return true;
	}
	return false;
}

//================================================================//
// JsonEncoder
//================================================================//
// Builds the JSON value of a Lua table. A value that converts to nothing is
// left out of an object, and is null in an array, so that the items after
// it keep their places; a table that holds itself, one nested too deeply or
// running out of memory fails the whole conversion.
class JsonEncoder {
public:
	explicit JsonEncoder ( lua_State* L ) : L ( L ) {}

	json_t*			EncodeTable			( int idx, int depth );
	bool			IsOutOfMemory		() const { return this->mOutOfMemory; }

private:
	lua_State*		L;
	bool			mFailed = false;
	bool			mOutOfMemory = false;
	// The tables being converted, from the top down to the current one.
	std::unordered_set < const void* >	mOpenTables;

	// Nulls an array may hold for missing items: this many, and this many
	// more for each item the table holds.
	static constexpr size_t	MISSING_ITEMS_FREE		= 1024;
	static constexpr size_t	MISSING_ITEMS_PER_ITEM	= 8;

	size_t			CountItems			( int idx );
	json_t*			Encode				( int idx, int depth );
	json_t*			EncodeArray			( int idx, int depth );
	json_t*			EncodeObject		( int idx, int depth );
	json_t*			Fail				( json_t* partial );
	json_t*			FailForMemory		( json_t* partial );
};

//----------------------------------------------------------------//
json_t* JsonEncoder::Encode ( int idx, int depth ) {

	switch ( lua_type ( L, idx )) {

		case LUA_TBOOLEAN:
			return json_boolean ( lua_toboolean ( L, idx ));

		case LUA_TLIGHTUSERDATA:
			return json_null ();

		case LUA_TNUMBER: {
			double number = lua_tonumber ( L, idx );
			// 2^63 itself is out of range; json_real refuses NaN and infinities.
			if (( std::floor ( number ) == number ) && ( number >= -9223372036854775808.0 ) && ( number < 9223372036854775808.0 )) {
				return json_integer (( json_int_t )number );
			}
			return json_real ( number );
		}
		case LUA_TSTRING: {
			size_t length;
			const char* text = lua_tolstring ( L, idx, &length );
			return json_stringn ( text, length );
		}
		case LUA_TTABLE:
			return this->EncodeTable ( idx, depth );
	}
	return nullptr;
}

//----------------------------------------------------------------//
// Every item up to the table's length. Raw reads only: a metamethod could
// raise an error across this frame. The length of a sparse table may be a
// border far past its items (a few dozen keys can make it a billion), so
// the nulls written for missing items stay within a multiple of the items
// the table holds, which are counted only once the nulls get that many.
json_t* JsonEncoder::EncodeArray ( int idx, int depth ) {

	json_t* array = json_array ();
	if ( !array ) return this->FailForMemory ( nullptr );

	size_t length = lua_objlen ( L, idx );
	if ( length > INT_MAX ) return this->Fail ( array );
	size_t missing = 0;
	size_t missingAllowed = MISSING_ITEMS_FREE;
	bool counted = false;
	for ( size_t i = 1; i <= length; ++i ) {
		lua_rawgeti ( L, idx, ( int )i );
		if ( lua_isnil ( L, -1 ) && ( ++missing > missingAllowed )) {
			if ( !counted ) {
				missingAllowed += MISSING_ITEMS_PER_ITEM * this->CountItems ( idx );
				counted = true;
			}
			if ( missing > missingAllowed ) {
				lua_pop ( L, 1 );
				return this->Fail ( array );
			}
		}
		json_t* value = this->Encode ( -1, depth + 1 );
		lua_pop ( L, 1 );
		if ( this->mFailed ) return this->Fail ( array );
		if ( json_array_append_new ( array, value ? value : json_null ()) != 0 ) return this->FailForMemory ( array );
	}
	return array;
}

//----------------------------------------------------------------//
size_t JsonEncoder::CountItems ( int idx ) {

	size_t count = 0;
	lua_pushnil ( L );
	while ( lua_next ( L, idx )) {
		++count;
		lua_pop ( L, 1 );
	}
	return count;
}

//----------------------------------------------------------------//
json_t* JsonEncoder::EncodeObject ( int idx, int depth ) {

	json_t* object = json_object ();
	if ( !object ) return this->FailForMemory ( nullptr );

	lua_pushnil ( L );
	while ( lua_next ( L, idx )) {
		if ( lua_type ( L, -2 ) == LUA_TSTRING ) {
			json_t* value = this->Encode ( -1, depth + 1 );
			if ( this->mFailed ) {
				lua_pop ( L, 2 );
				return this->Fail ( object );
			}
			if ( value ) {
				size_t length;
				const char* key = lua_tolstring ( L, -2, &length );
				// Takes the value either way; a key that is not UTF-8 is left out.
				json_object_setn_new ( object, key, length, value );
			}
		}
		lua_pop ( L, 1 );
	}
	return object;
}

//----------------------------------------------------------------//
json_t* JsonEncoder::EncodeTable ( int idx, int depth ) {

	if (( depth >= VEXOJsonParser::MAX_DEPTH ) || !lua_checkstack ( L, 3 )) return this->Fail ( nullptr );

	idx = ( idx < 0 ) ? lua_gettop ( L ) + idx + 1 : idx;
	const void* table = lua_topointer ( L, idx );
	bool opened;
	try {
		opened = this->mOpenTables.insert ( table ).second;
	}
	catch ( const std::bad_alloc& ) {
		return this->FailForMemory ( nullptr );
	}
	// A table that contains itself.
	if ( !opened ) return this->Fail ( nullptr );

	json_t* json = ( lua_objlen ( L, idx ) > 0 ) ? this->EncodeArray ( idx, depth ) : this->EncodeObject ( idx, depth );
	this->mOpenTables.erase ( table );
	return json;
}

//----------------------------------------------------------------//
json_t* JsonEncoder::Fail ( json_t* partial ) {

	json_decref ( partial );
	this->mFailed = true;
	return nullptr;
}

//----------------------------------------------------------------//
json_t* JsonEncoder::FailForMemory ( json_t* partial ) {

	this->mOutOfMemory = true;
	return this->Fail ( partial );
}

//----------------------------------------------------------------//
void LogOutOfMemory ( lua_State* L, const char* what ) {
	VEXOLog ( L, VEXO_ParserError_SS, what, "memory ran out" );
}

//----------------------------------------------------------------//
// The reader does not survive memory running out halfway through a text,
// so the room its buffers and values may take, about three times the
// text, must be there before it starts.
bool HasRoomToDecode ( size_t length ) {

	const size_t ROOM_PER_BYTE = 3;
	if ( length > ( SIZE_MAX - 4096 ) / ROOM_PER_BYTE ) return false;
	void* room = malloc ( length * ROOM_PER_BYTE + 4096 );
	free ( room );
	return room != nullptr;
}

} // namespace

//================================================================//
// lua
//================================================================//

VEXO_LUA_SINGLETON ( VEXOJsonParser, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// VEXOJsonParser.decode ( text )
	// Text after the first complete object or array is ignored; text that is not
	// JSON gives no result and no message, memory that ran out a line.
	static int _decode ( lua_State* L ) {
		VEXOLuaState state ( L );

		if ( !state.IsType ( 1, LUA_TSTRING )) return 0;
		size_t length;
		const char* text = lua_tolstring ( L, 1, &length );

		if ( !HasRoomToDecode ( length )) {
			LogOutOfMemory ( L, "JSON decode" );
			return 0;
		}
		json_error_t error;
		json_t* json = json_loadb ( text, length, JSON_DISABLE_EOF_CHECK, &error );
		if ( !json ) {
			if ( json_error_code ( &error ) == json_error_out_of_memory ) LogOutOfMemory ( L, "JSON decode" );
			return 0;
		}

		int top = state.GetTop ();
		bool pushed = PushJson ( L, json );
		json_decref ( json );
		if ( !pushed ) {
			lua_settop ( L, top );
			VEXOLog ( L, VEXO_ParserError_SS, "JSON decode", "nested too deeply for the Lua stack" );
			return 0;
		}
		return 1;
	}

	//----------------------------------------------------------------//
	// VEXOJsonParser.encode ( table [, flags ] )
	// A table that cannot be written gives no result and no message; one that
	// memory ran out for, a line.
	static int _encode ( lua_State* L ) {
		VEXOLuaState state ( L );

		if ( !state.IsType ( 1, LUA_TTABLE )) return 0;
		int flags = state.GetValue < int >( 2, 0 );

		JsonEncoder encoder ( L );
		json_t* json = encoder.EncodeTable ( 1, 0 );
		if ( !json ) {
			if ( encoder.IsOutOfMemory ()) LogOutOfMemory ( L, "JSON encode" );
			return 0;
		}

		char* text = json_dumps ( json, ( size_t )flags );
		json_decref ( json );
		if ( !text ) {
			LogOutOfMemory ( L, "JSON encode" );
			return 0;
		}
		state.Push ( text );
		free ( text );
		return 1;
	}

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( JSON_COMPACT ),
		VEXO_CONST ( JSON_ENCODE_ANY ),
		VEXO_CONST ( JSON_ENSURE_ASCII ),
		VEXOLuaConst { "JSON_INDENT", JSON_INDENT ( 4 ) },
		VEXO_CONST ( JSON_PRESERVE_ORDER ),
		VEXO_CONST ( JSON_SORT_KEYS ),
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "decode", _decode ),
		Handler ( "encode", _encode ),
	};

	// JSON null decodes to this light userdata, which no constant row holds.
	static void AddToClassTable ( VEXOLuaState& state ) {
		state.SetField < void* >( -1, "JSON_NULL", nullptr );
	}
};

//================================================================//
// VEXOJsonParser
//================================================================//

//----------------------------------------------------------------//
VEXOJsonParser::VEXOJsonParser () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOJsonParser::~VEXOJsonParser () {
}
