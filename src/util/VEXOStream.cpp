// VEXOStream: typed values, format strings and the stream methods scripts use.
#include "util/VEXOStream.h"

#include "core/VEXOConvert.h"
#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaBinding.h"
#include "foundation/TQStream.h"

#include <lauxlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <type_traits>

namespace {

//----------------------------------------------------------------//
// Runs func with a value of the type's C++ form; 0 for VALUE_NONE.
template < typename FUNC >
uint32_t WithValueType ( uint32_t type, FUNC func ) {
	switch ( type ) {
		case VEXOStream::VALUE_S8:		return func ( int8_t ());
		case VEXOStream::VALUE_U8:		return func ( uint8_t ());
		case VEXOStream::VALUE_S16:		return func ( int16_t ());
		case VEXOStream::VALUE_U16:		return func ( uint16_t ());
		case VEXOStream::VALUE_S32:		return func ( int32_t ());
		case VEXOStream::VALUE_U32:		return func ( uint32_t ());
		case VEXOStream::VALUE_FLOAT:	return func ( float ());
		case VEXOStream::VALUE_DOUBLE:	return func ( double ());
	}
	return 0;
}

//----------------------------------------------------------------//
uint32_t ValueSize ( uint32_t type ) {
	return WithValueType ( type, []( auto zero ) { return ( uint32_t )sizeof ( zero ); });
}

//----------------------------------------------------------------//
// The argument as it is stored: anything but a number is 0. Integer widths
// keep the low bytes of a saturated 32-bit integer, signed for all of them
// but u32, which saturates as unsigned (a negative value stores 0).
template < typename TYPE >
TYPE ToStored ( lua_State* L, int idx ) {
	lua_Number number = lua_type ( L, idx ) == LUA_TNUMBER ? lua_tonumber ( L, idx ) : 0.0;
	if constexpr ( std::is_floating_point < TYPE >::value ) {
		return ( TYPE )number;
	}
	else if constexpr ( std::is_same < TYPE, uint32_t >::value ) {
		return VEXOConvert::ToUnsigned < uint32_t >( number );
	}
	else {
		return ( TYPE )( uint32_t )VEXOConvert::ToSigned < int32_t >( number );
	}
}

//----------------------------------------------------------------//
// Room for count more values: a script's count may be anything.
bool CheckStack ( lua_State* L, uint32_t count ) {
	int top = lua_gettop ( L );
	uint32_t room = top < LUAI_MAXCSTACK ? ( uint32_t )( LUAI_MAXCSTACK - top ) : 0;
	if ( count <= room && lua_checkstack ( L, ( int )count )) return true;
	VEXOLog ( L, VEXO_IndexOutOfRange_DDD, ( int )std::min < uint32_t >( count, INT_MAX ), 0, ( int )room );
	return false;
}

} // namespace

//================================================================//
// lua
//================================================================//

VEXO_LUA_BASE ( VEXOStream, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// stream:flush ()
	// False when bytes written before could not all reach the file.
	static int _flush ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOStream, "U" )
		TQStream* stream = self->GetStream ();
		if ( !stream ) return 0;
		state.Push ( stream->Flush ());
		return 1;
	}

	//----------------------------------------------------------------//
	// stream:getCursor (), stream:getLength ()
	template < uint32_t ( TQStream::*GET )()>
	static int _getPosition ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOStream, "U" )
		TQStream* stream = self->GetStream ();
		if ( !stream ) return 0;
		state.Push (( stream->*GET )());
		return 1;
	}

	//----------------------------------------------------------------//
	// stream:read ( [ size ] )
	// Without a size the read goes to the end, also on streams that cannot tell
	// their length; the string grows with what arrives, so a huge size costs
	// only what the stream holds.
	static int _read ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOStream, "U" )

		TQStream* stream = self->GetStream ();
		uint32_t size = state.GetValue < uint32_t >( 2, UINT32_MAX );
		if ( !stream || !size ) {
			state.Push ();
			state.Push ( 0 );
			return 2;
		}

		luaL_Buffer buffer;
		luaL_buffinit ( L, &buffer );
		uint32_t total = 0;
		while ( total < size ) {
			uint32_t wanted = std::min < uint32_t >( size - total, LUAL_BUFFERSIZE );
			uint32_t got = stream->ReadBytes ( luaL_prepbuffer ( &buffer ), wanted );
			luaL_addsize ( &buffer, got );
			total += got;
			if ( got < wanted ) break;
		}
		luaL_pushresult ( &buffer );
		if ( !total ) {
			state.Pop ( 1 );
			state.Push ();
		}
		state.Push ( total );
		return 2;
	}

	//----------------------------------------------------------------//
	// stream:read8 ( [ count ] ), and the other widths and types (read16, readU32, readFloat ...)
	template < typename TYPE >
	static int _readValues ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOStream, "U" )
		return self->ReadValues < TYPE >( state, 2 );
	}

	//----------------------------------------------------------------//
	// stream:readFormat ( format )
	static int _readFormat ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOStream, "US" )
		return self->ReadFormat ( state, 2 );
	}

	//----------------------------------------------------------------//
	// stream:seek ( [ offset [, origin ]] )
	static int _seek ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOStream, "U" )

		TQStream* stream = self->GetStream ();
		if ( stream ) {
			uint32_t offset = state.GetValue < uint32_t >( 2, 0 );
			uint32_t origin = state.GetValue < uint32_t >( 3, SEEK_SET );
			// Any origin past SEEK_END is one the stream answers by rewinding.
			stream->Seek (( long )offset, ( int )std::min < uint32_t >( origin, SEEK_END + 1 ));
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// stream:write ( bytes [, size ] )
	static int _write ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOStream, "US" )

		TQStream* stream = self->GetStream ();
		if ( !stream ) return 0;
		size_t length;
		const char* bytes = lua_tolstring ( L, 2, &length );
		uint32_t available = ( uint32_t )std::min < size_t >( length, UINT32_MAX );
		uint32_t size = std::min ( state.GetValue < uint32_t >( 3, available ), available );
		state.Push ( stream->WriteBytes ( bytes, size ));
		return 1;
	}

	//----------------------------------------------------------------//
	// stream:write8 ( value, ... ), and the other widths and types (write16, writeU32, writeFloat ...)
	template < typename TYPE >
	static int _writeValues ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOStream, "U" )
		state.Push ( self->WriteValues < TYPE >( state, 2 ));
		return 1;
	}

	//----------------------------------------------------------------//
	// stream:writeFormat ( format, value, ... )
	static int _writeFormat ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOStream, "US" )
		state.Push ( self->WriteFormat ( state, 2 ));
		return 1;
	}

	//----------------------------------------------------------------//
	// stream:writeStream ( source [, size ] )
	static int _writeStream ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOStream, "UU" )

		VEXOStream* source = state.GetLuaObject < VEXOStream >( 2, true );
		TQStream* from = source ? source->GetStream () : nullptr;
		TQStream* to = self->GetStream ();
		uint32_t copied = 0;
		if ( from && to ) {
			if ( state.IsType ( 3, LUA_TNUMBER )) {
				copied = to->WriteStream ( *from, state.GetValue < uint32_t >( 3, 0 ));
			}
			else {
				copied = to->WriteStream ( *from );
			}
		}
		state.Push ( copied );
		return 1;
	}

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( SEEK_CUR ),
		VEXO_CONST ( SEEK_END ),
		VEXO_CONST ( SEEK_SET ),
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "flush", _flush ),
		Handler ( "getCursor", _getPosition < &TQStream::GetCursor > ),
		Handler ( "getLength", _getPosition < &TQStream::GetLength > ),
		Handler ( "read", _read ),
		Handler ( "read16", _readValues < int16_t > ),
		Handler ( "read32", _readValues < int32_t > ),
		Handler ( "read8", _readValues < int8_t > ),
		Handler ( "readDouble", _readValues < double > ),
		Handler ( "readFloat", _readValues < float > ),
		Handler ( "readFormat", _readFormat ),
		Handler ( "readU16", _readValues < uint16_t > ),
		Handler ( "readU32", _readValues < uint32_t > ),
		Handler ( "readU8", _readValues < uint8_t > ),
		Handler ( "seek", _seek ),
		Handler ( "write", _write ),
		Handler ( "write16", _writeValues < int16_t > ),
		Handler ( "write32", _writeValues < int32_t > ),
		Handler ( "write8", _writeValues < int8_t > ),
		Handler ( "writeDouble", _writeValues < double > ),
		Handler ( "writeFloat", _writeValues < float > ),
		Handler ( "writeFormat", _writeFormat ),
		Handler ( "writeStream", _writeStream ),
		Handler ( "writeU16", _writeValues < uint16_t > ),
		Handler ( "writeU32", _writeValues < uint32_t > ),
		Handler ( "writeU8", _writeValues < uint8_t > ),
	};
};

//================================================================//
// VEXOStream
//================================================================//

//----------------------------------------------------------------//
TQStream* VEXOStream::GetStream () {

	return this->mStream;
}

//----------------------------------------------------------------//
// A token is an optional sign ("s" or "u") and a size ("8", "16", "32") or
// "f" or "d"; anything else between tokens is skipped. Only the first digit
// of 16 and 32 is looked at: the one after it is skipped unread.
const char* VEXOStream::NextFormatToken ( const char* format, uint32_t& type ) {

	type = VALUE_NONE;
	if ( !format ) return nullptr;

	bool isUnsigned = false;
	uint32_t bits = 0;
	for ( ; *format && !bits && ( type == VALUE_NONE ); ++format ) {
		switch ( *format ) {
			case 's':	isUnsigned = false;		break;
			case 'u':	isUnsigned = true;		break;
			case '8':	bits = 8;				break;
			case '1':	bits = 16;				break;
			case '3':	bits = 32;				break;
			case 'f':	type = VALUE_FLOAT;		break;
			case 'd':	type = VALUE_DOUBLE;	break;
			default:	break;
		}
		if (( bits > 8 ) && format [ 1 ]) {
			++format;
		}
	}

	switch ( bits ) {
		case 8:		type = isUnsigned ? VALUE_U8 : VALUE_S8;	break;
		case 16:	type = isUnsigned ? VALUE_U16 : VALUE_S16;	break;
		case 32:	type = isUnsigned ? VALUE_U32 : VALUE_S32;	break;
		default:	break;
	}

	if ( !*format ) return nullptr;
	while ( *format == ',' ) {
		++format;
	}
	return format;
}

//----------------------------------------------------------------//
int VEXOStream::ReadFormat ( VEXOLuaState& state, int idx ) {

	const char* format = state.GetValue < const char* >( idx, "" );
	// At most one value per character, then the byte count.
	if ( !CheckStack ( state, ( uint32_t )std::min < size_t >( strlen ( format ), UINT32_MAX - 1 ) + 1 )) return 0;

	int results = 0;
	uint32_t total = 0;
	uint32_t type;
	for ( const char* next = format; next; ++results ) {
		next = NextFormatToken ( next, type );
		if ( type == VALUE_NONE ) break;
		total += WithValueType ( type, [ & ]( auto zero ) {
			return this->ReadValue < decltype ( zero ) >( state );
		});
	}
	state.Push ( total );
	return results + 1;
}

//----------------------------------------------------------------//
template < typename TYPE >
uint32_t VEXOStream::ReadValue ( VEXOLuaState& state ) {

	TYPE value;
	TQStream* stream = this->GetStream ();
	uint32_t got = stream ? stream->ReadBytes ( &value, sizeof ( TYPE )) : 0;
	if ( got == sizeof ( TYPE )) {
		lua_pushnumber ( state, ( lua_Number )value );
	}
	else {
		state.Push ();
	}
	return got;
}

//----------------------------------------------------------------//
// Pushes count values (nil from the first short one on) and the bytes read.
template < typename TYPE >
int VEXOStream::ReadValues ( VEXOLuaState& state, int idx ) {

	uint32_t count = state.GetValue < uint32_t >( idx, 1 );
	if (( count == UINT32_MAX ) || !CheckStack ( state, count + 1 )) return 0;

	uint32_t total = 0;
	bool ended = false;
	for ( uint32_t i = 0; i < count; ++i ) {
		if ( ended ) {
			state.Push ();
			continue;
		}
		uint32_t got = this->ReadValue < TYPE >( state );
		total += got;
		ended = got != sizeof ( TYPE );
	}
	state.Push ( total );
	return ( int )count + 1;
}

//----------------------------------------------------------------//
void VEXOStream::SetStream ( TQStream* stream ) {

	this->mStream = stream;
	++this->mStreamVersion;
}

//----------------------------------------------------------------//
// Each value goes in whole or ends the write; returns the bytes the stream took.
template < typename TYPE >
uint32_t VEXOStream::WriteValues ( VEXOLuaState& state, int idx ) {

	TQStream* stream = this->GetStream ();
	if ( !stream ) return 0;

	uint32_t total = 0;
	int top = state.GetTop ();
	for ( int i = idx; i <= top; ++i ) {
		uint32_t written = stream->Write ( ToStored < TYPE >( state, i ));
		total += written;
		if ( written != sizeof ( TYPE )) break;
	}
	return total;
}

//----------------------------------------------------------------//
// A value's size is measured by how far the cursor moved, so a stream whose
// cursor stands still (a hash writer) takes one value and reports 0.
uint32_t VEXOStream::WriteFormat ( VEXOLuaState& state, int idx ) {

	TQStream* stream = this->GetStream ();
	if ( !stream ) return 0;

	const char* format = state.GetValue < const char* >( idx, "" );
	int arg = idx + 1;
	uint32_t total = 0;
	uint32_t type;
	for ( const char* next = format; next; ) {
		next = NextFormatToken ( next, type );
		if ( type == VALUE_NONE ) break;
		uint32_t before = stream->GetCursor ();
		WithValueType ( type, [ & ]( auto zero ) {
			return stream->Write ( ToStored < decltype ( zero ) >( state, arg ));
		});
		++arg;
		uint32_t distance = stream->GetCursor () - before;
		total += distance;
		if ( distance != ValueSize ( type )) break;
	}
	return total;
}

//----------------------------------------------------------------//
VEXOStream::VEXOStream () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOStream::~VEXOStream () {
}
