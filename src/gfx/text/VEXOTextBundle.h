// VEXOTextBundle: translates strings through a compiled message catalogue
// (a .mo file) loaded from a file or a data buffer. Lookup goes through the
// catalogue's hash table only; a key without a translation comes back as it
// was given.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaObject.h"
#include "foundation/TQLeanArray.h"

#include <cstddef>
#include <cstdint>

class VEXODataBuffer;

class VEXOTextBundle : public VEXOLuaObject {
	VEXO_LUA_CLASS
public:

	static const uint32_t MAGIC				= 0x950412de;
	static const uint32_t MAGIC_SWAPPED		= 0xde120495;
	static const uint32_t HEADER_SIZE		= 28;
	// Probing steps by 1 + ( hash mod ( size - 2 )).
	static const uint32_t MIN_HASH_SIZE		= 3;

	//----------------------------------------------------------------//
					VEXOTextBundle		();
					~VEXOTextBundle		() override;

	void			Clear				();
	// The translation of the key, or null when the catalogue has none.
	const char*		GetTranslation		( const char* key, size_t keyLength ) const;
	bool			IsLoaded			() const { return this->mData.Size () > 0; }
	// Replaces the catalogue by a copy of the bytes; false (and nothing held)
	// when they are not a catalogue with a hash table whose every table and
	// string lies inside them. The name only labels the message.
	bool			Load				( const void* bytes, size_t size, const char* name );
	bool			Load				( VEXODataBuffer& buffer, const char* name );
	static uint32_t	Hash				( const char* key, size_t keyLength );

private:

	TQLeanArray < uint8_t >		mData;
	bool						mByteSwapped;
	uint32_t					mStringCount;
	uint32_t					mKeyTableOffset;
	uint32_t					mTranslationTableOffset;
	uint32_t					mHashSize;
	uint32_t					mHashOffset;

	const char*		CheckTables			() const;
	const char*		CheckStringTable	( uint32_t tableOffset ) const;
	uint32_t		ReadWord			( uint32_t offset ) const;
	// The string of entry i of a key or translation table, and its length.
	const char*		TableString			( uint32_t tableOffset, uint32_t index, uint32_t* length ) const;
};
