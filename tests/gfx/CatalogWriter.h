// CatalogWriter: compiled message catalogues made in memory, in either byte
// order, for the catalogue tests and the fuzz seeds. A plural entry's key is
// its singular and plural joined by a zero byte, and so are its translations.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct CatalogWriter {

	std::vector < std::pair < std::string, std::string > > mEntries;
	// Big-endian: the other byte order of the machines the tests run on.
	bool		mSwapped = false;
	// 0: the smallest prime above 4/3 of the entry count, as the usual
	// compiler picks.
	uint32_t	mHashSize = 0;

	//----------------------------------------------------------------//
	void Add ( const std::string& key, const std::string& translation ) {
		mEntries.emplace_back ( key, translation );
	}

	//----------------------------------------------------------------//
	// The string hash of the catalogue format, over the singular alone.
	static uint32_t Hash ( const std::string& key ) {
		uint32_t hash = 0;
		for ( size_t i = 0; i < key.size () && key [ i ]; ++i ) {
			hash = ( hash << 4 ) + ( uint8_t )key [ i ];
			uint32_t top = hash & 0xf0000000;
			if ( top ) hash ^= ( top >> 24 ) ^ top;
		}
		return hash;
	}

	//----------------------------------------------------------------//
	uint32_t HashSize () const {
		if ( mHashSize ) return mHashSize;
		uint32_t size = ( uint32_t )( mEntries.size () * 4 / 3 ) + 1;
		if ( size < 3 ) size = 3;
		for ( ;; ++size ) {
			bool prime = true;
			for ( uint32_t d = 2; d * d <= size; ++d ) if ( size % d == 0 ) prime = false;
			if ( prime ) return size;
		}
	}

	//----------------------------------------------------------------//
	std::vector < uint8_t > Encode () const {

		uint32_t count = ( uint32_t )mEntries.size ();
		uint32_t hashSize = HashSize ();
		uint32_t keyTable = 28;
		uint32_t translationTable = keyTable + count * 8;
		uint32_t hashTable = translationTable + count * 8;
		uint32_t strings = hashTable + hashSize * 4;

		std::vector < uint32_t > words = { 0x950412de, 0, count, keyTable, translationTable, hashSize, hashTable };
		std::string pool;
		std::vector < uint32_t > translationWords;
		for ( const auto& entry : mEntries ) {
			words.push_back (( uint32_t )entry.first.size ());
			words.push_back ( strings + ( uint32_t )pool.size ());
			pool += entry.first + '\0';
		}
		for ( const auto& entry : mEntries ) {
			words.push_back (( uint32_t )entry.second.size ());
			words.push_back ( strings + ( uint32_t )pool.size ());
			pool += entry.second + '\0';
		}
		std::vector < uint32_t > table ( hashSize, 0 );
		if ( hashSize > 2 ) {
			for ( uint32_t i = 0; i < count; ++i ) {
				uint32_t hash = Hash ( mEntries [ i ].first );
				uint32_t probe = hash % hashSize;
				uint32_t step = 1 + ( hash % ( hashSize - 2 ));
				while ( table [ probe ]) probe = ( probe + step ) % hashSize;
				table [ probe ] = i + 1;
			}
		}
		words.insert ( words.end (), table.begin (), table.end ());

		std::vector < uint8_t > bytes;
		for ( uint32_t word : words ) {
			for ( int i = 0; i < 4; ++i ) {
				int shift = mSwapped ? 24 - i * 8 : i * 8;
				bytes.push_back (( uint8_t )( word >> shift ));
			}
		}
		bytes.insert ( bytes.end (), pool.begin (), pool.end ());
		return bytes;
	}

	//----------------------------------------------------------------//
	// Overwrites the 32-bit word at a byte offset in the catalogue's byte order.
	void Patch ( std::vector < uint8_t >& bytes, uint32_t offset, uint32_t word ) const {
		for ( int i = 0; i < 4; ++i ) {
			int shift = mSwapped ? 24 - i * 8 : i * 8;
			bytes [ offset + i ] = ( uint8_t )( word >> shift );
		}
	}
};
