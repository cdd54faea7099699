// VEXOTextBundle: catalogue checking at load, hash-table lookup, and the Lua
// handlers.
#include "gfx/text/VEXOTextBundle.h"

#include "core/VEXOLuaBinding.h"
#include "util/VEXODataBuffer.h"

#include <lauxlib.h>

#include <cstring>

namespace {

// Byte positions of the header words that Load reads. The last one ends at 24 + 4 = 28, so
// HEADER_SIZE must cover at least that many bytes.
const uint32_t COUNT_OFFSET				= 8;
const uint32_t KEY_TABLE_OFFSET			= 12;
const uint32_t TRANSLATION_TABLE_OFFSET	= 16;
const uint32_t HASH_SIZE_OFFSET			= 20;
const uint32_t HASH_TABLE_OFFSET		= 24;
// A table entry is a length and an offset.
const uint32_t ENTRY_SIZE				= 8;

//----------------------------------------------------------------//
uint32_t SwapBytes ( uint32_t word ) {
	// Reverses the four bytes: 0x11223344 becomes 0x11 | 0x2200 | 0x330000 | 0x44000000 =
	// 0x44332211.
	return ( word >> 24 ) | (( word >> 8 ) & 0xff00 ) | (( word << 8 ) & 0xff0000 ) | ( word << 24 );
}

} // namespace

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOTextBundle, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// bundle:load ( buffer | fileName )
	static int _load ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOTextBundle, "U." )

		if ( state.IsType ( 2, LUA_TSTRING )) {
			const char* fileName = state.GetValue < const char* >( 2, "" );
			VEXODataBuffer file;
			STLString failure;
			// Load runs only after a successful read. The failure text concerns reading alone,
			// since Load logs its own complaints about the content.
			bool loaded = file.LoadFile ( fileName, &failure ) && self->Load ( file, fileName );
			if ( !failure.empty ()) VEXOLog ( L, VEXO_FileReadError_SS, fileName, failure.c_str ());
			// A failed read never reaches Load, which would have emptied the catalogue, so it is
			// emptied here and both kinds of failure end alike.
			if ( !loaded ) self->Clear ();
			state.Push ( loaded );
			return 1;
		}
		VEXODataBuffer* buffer = state.IsType ( 2, LUA_TUSERDATA ) ? state.GetLuaObject < VEXODataBuffer >( 2, false ) : nullptr;
		// Anything else leaves the catalogue as it was.
		state.Push ( buffer ? self->Load ( *buffer, "data buffer" ) : false );
		return 1;
	}

	//----------------------------------------------------------------//
	// bundle:lookup ( key )
	static int _lookup ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOTextBundle, "U." )

		if ( !state.IsType ( 2, LUA_TSTRING )) {
			state.Push ();
			return 1;
		}
		// The length is taken from Lua rather than measured, so a key with a zero byte inside is
		// compared in full.
		size_t keyLength = 0;
		const char* key = lua_tolstring ( L, 2, &keyLength );
		const char* translation = self->GetTranslation ( key, keyLength );
		if ( translation ) {
			// No length is passed, so the text ends at its first zero; of an entry with several
			// plural forms, Lua gets the first.
			state.Push ( translation );
		}
		else {
			// Without a translation the key itself is returned, so the first result can be shown
			// either way; the second tells the two cases apart.
			state.CopyToTop ( 2 );
		}
		state.Push ( translation != nullptr );
		return 2;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "load", _load ),
		Handler ( "lookup", _lookup ),
	};
};

//================================================================//
// VEXOTextBundle
//================================================================//

//----------------------------------------------------------------//
// Every offset is checked here so that lookups can read without checks.
const char* VEXOTextBundle::CheckTables () const {

	uint64_t size = this->mData.Size ();
	// MIN_HASH_SIZE must stay above 2, because GetTranslation takes a remainder by mHashSize - 2.
	if ( this->mHashSize < MIN_HASH_SIZE ) return "no hash table";
	// In 32 bits an offset of 0xfffffffc plus 12 bytes of table would wrap to 8 and pass. Once
	// this holds, the 32-bit offsets computed inside the table cannot wrap either, as Load limits
	// the size to UINT32_MAX.
	if (( uint64_t )this->mHashOffset + ( uint64_t )this->mHashSize * 4 > size ) return "hash table outside the file";

	const char* error = this->CheckStringTable ( this->mKeyTableOffset );
	if ( !error ) error = this->CheckStringTable ( this->mTranslationTableOffset );
	if ( error ) return error;

	// Entries count from one, with zero for an empty slot. With 10 strings, 0 to 10 are valid, and
	// 10 names the string at index 9.
	for ( uint32_t i = 0; i < this->mHashSize; ++i ) {
		if ( this->ReadWord ( this->mHashOffset + i * 4 ) > this->mStringCount ) return "hash entry names no string";
	}
	return nullptr;
}

//----------------------------------------------------------------//
const char* VEXOTextBundle::CheckStringTable ( uint32_t tableOffset ) const {

	uint64_t size = this->mData.Size ();
	if (( uint64_t )tableOffset + ( uint64_t )this->mStringCount * ENTRY_SIZE > size ) return "string table outside the file";

	for ( uint32_t i = 0; i < this->mStringCount; ++i ) {
		uint32_t length = this->ReadWord ( tableOffset + i * ENTRY_SIZE );
		uint32_t offset = this->ReadWord ( tableOffset + i * ENTRY_SIZE + 4 );
		// The terminating zero must lie inside the file as well.
		if (( uint64_t )offset + length >= size ) return "string outside the file";
		// In a file of 100 bytes, a string at 95 may be 4 long, with its zero at 99, but not 5.
		// Only this last byte is tested: zeros earlier in the string are allowed and separate
		// plural forms.
		if ( this->mData.Data ()[ offset + length ] != 0 ) return "string without its terminating zero";
	}
	return nullptr;
}

//----------------------------------------------------------------//
void VEXOTextBundle::Clear () {

	// The offsets and counts describe only the bytes they were read from, so they are reset
	// together with the data.
	this->mData.Clear ();
	this->mByteSwapped = false;
	this->mStringCount = 0;
	this->mKeyTableOffset = 0;
	this->mTranslationTableOffset = 0;
	this->mHashSize = 0;
	this->mHashOffset = 0;
}

//----------------------------------------------------------------//
const char* VEXOTextBundle::GetTranslation ( const char* key, size_t keyLength ) const {

	// An empty catalogue has a hash size of zero, which the remainders below could not divide by.
	if ( !this->IsLoaded () || !key ) return nullptr;

	uint32_t hash = Hash ( key, keyLength );
	uint32_t first = hash % this->mHashSize;
	// Double hashing: the step lies between 1 and mHashSize - 2, so a probe always moves on. With
	// 11 slots, the key "ab" hashes to 97 * 16 + 98 = 1650, which gives first 0 and step 1 + 3 =
	// 4, and the slots tried are 0, 4, 8, 1 and so on.
	uint32_t step = 1 + ( hash % ( this->mHashSize - 2 ));

	uint32_t probe = first;
	// A fixed step modulo the table size must come back to its start, so the loop ends even when
	// the table has no empty slot.
	do {
		uint32_t entry = this->ReadWord ( this->mHashOffset + probe * 4 );
		// An empty slot ends the search, as a key inserted along this same sequence would have
		// been put here.
		if ( entry == 0 ) return nullptr;

		uint32_t length = 0;
		const char* candidate = this->TableString ( this->mKeyTableOffset, entry - 1, &length );
		// The stored key ends at its first zero, so the singular of a plural
		// entry matches; both ends are inside the string checked at load.
		if (( keyLength <= length ) && ( memcmp ( candidate, key, keyLength ) == 0 ) && ( candidate [ keyLength ] == 0 )) {
			// A key and its translation share one index in their two tables. The result points
			// into mData, so it is good only until the next Load or Clear.
			return this->TableString ( this->mTranslationTableOffset, entry - 1, &length );
		}
		// The sum is widened because probe + step can exceed 32 bits in a very large table.
		probe = ( uint32_t )(( probe + ( uint64_t )step ) % this->mHashSize );
	} while ( probe != first );

	return nullptr;
}

//----------------------------------------------------------------//
uint32_t VEXOTextBundle::Hash ( const char* key, size_t keyLength ) {

	uint32_t hash = 0;
	for ( size_t i = 0; i < keyLength; ++i ) {
		// Must give the same values as the hash the catalogue's table was built with, or lookups
		// start at the wrong slot. The cast keeps bytes above 127 from being added as negative
		// numbers.
		hash = ( hash << 4 ) + ( uint8_t )key [ i ];
		uint32_t top = hash & 0xf0000000;
		if ( top ) {
			// Folds the top four bits into bits 4 to 7 and then clears them, so the next shift
			// loses nothing: 0x12345678 becomes 0x12345668 and then 0x02345668.
			hash ^= top >> 24;
			hash ^= top;
		}
	}
	return hash;
}

//----------------------------------------------------------------//
bool VEXOTextBundle::Load ( const void* bytes, size_t size, const char* name ) {

	// The old catalogue goes first, so no failure below can leave it in use.
	this->Clear ();
	if ( !bytes || size == 0 ) return false;
	// Too short a file would put the header reads outside the data, and a longer one could not be
	// addressed by the format's 32-bit offsets.
	if ( size < HEADER_SIZE || size > UINT32_MAX ) {
		VEXOLog ( nullptr, VEXO_ParserError_SS, name, "not a message catalogue" );
		return false;
	}
	this->mData.Init (( uint32_t )size );
	// The size shows whether Init got its memory, which must be known before the copy.
	if ( this->mData.Size () != size ) return false;
	memcpy ( this->mData.Data (), bytes, size );

	uint32_t magic;
	memcpy ( &magic, bytes, sizeof ( magic ));
	if ( magic != MAGIC && magic != MAGIC_SWAPPED ) {
		this->Clear ();
		VEXOLog ( nullptr, VEXO_ParserError_SS, name, "not a message catalogue" );
		return false;
	}
	// Must be set before the first ReadWord, which uses it to decide on swapping.
	this->mByteSwapped = magic == MAGIC_SWAPPED;
	this->mStringCount = this->ReadWord ( COUNT_OFFSET );
	this->mKeyTableOffset = this->ReadWord ( KEY_TABLE_OFFSET );
	this->mTranslationTableOffset = this->ReadWord ( TRANSLATION_TABLE_OFFSET );
	this->mHashSize = this->ReadWord ( HASH_SIZE_OFFSET );
	this->mHashOffset = this->ReadWord ( HASH_TABLE_OFFSET );

	// The fields are still unchecked values from the file at this point; GetTranslation may rely
	// on them only after this passes.
	const char* error = this->CheckTables ();
	if ( error ) {
		this->Clear ();
		VEXOLog ( nullptr, VEXO_ParserError_SS, name, error );
		return false;
	}
	return true;
}

//----------------------------------------------------------------//
bool VEXOTextBundle::Load ( VEXODataBuffer& buffer, const char* name ) {

	const void* bytes = nullptr;
	uint32_t size = 0;
	// The bytes are used only between Lock and Unlock. Load copies them, so the catalogue does not
	// depend on the buffer afterwards.
	buffer.Lock ( &bytes, &size );
	bool loaded = this->Load ( bytes, size, name );
	buffer.Unlock ();
	return loaded;
}

//----------------------------------------------------------------//
uint32_t VEXOTextBundle::ReadWord ( uint32_t offset ) const {

	uint32_t word;
	// Copied because a word in the file need not be aligned. There is no range check: callers pass
	// header positions or offsets that CheckTables has covered.
	memcpy ( &word, this->mData.Data () + offset, sizeof ( word ));
	return this->mByteSwapped ? SwapBytes ( word ) : word;
}

//----------------------------------------------------------------//
const char* VEXOTextBundle::TableString ( uint32_t tableOffset, uint32_t index, uint32_t* length ) const {

	*length = this->ReadWord ( tableOffset + index * ENTRY_SIZE );
	// The index counts from zero and must be below mStringCount, so callers subtract one from a
	// hash entry and rule out zero beforehand.
	return ( const char* )this->mData.Data () + this->ReadWord ( tableOffset + index * ENTRY_SIZE + 4 );
}

//----------------------------------------------------------------//
VEXOTextBundle::VEXOTextBundle () :
	mByteSwapped ( false ),
	mStringCount ( 0 ),
	mKeyTableOffset ( 0 ),
	mTranslationTableOffset ( 0 ),
	mHashSize ( 0 ),
	mHashOffset ( 0 ) {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOTextBundle::~VEXOTextBundle () {
}
