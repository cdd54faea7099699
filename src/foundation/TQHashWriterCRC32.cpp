// TQHashWriterCRC32: reflected polynomial 0xEDB88320 with initial and final
// inversion, the CRC of zip, PNG and zlib.
#include "foundation/TQHashWriterCRC32.h"

#include <zlib.h>

namespace {

// Two update functions continue the same CRC-32, one through a table built on first use, the other
// through zlib. Both take and return the finished, inverted value, so SetMode can switch between
// them even partway through a hash.
struct CRC32Table {
	uint32_t	entries [ 256 ];

	CRC32Table () {
		for ( uint32_t i = 0; i < 256; ++i ) {
			uint32_t value = i;
			for ( int bit = 0; bit < 8; ++bit ) {
				// Entry 128 shifts down to 1 in seven steps, and the eighth makes it 0xEDB88320.
				value = ( value & 1 ) ? ( 0xEDB88320 ^ ( value >> 1 )) : ( value >> 1 );
			}
			this->entries [ i ] = value;
		}
	}
};

uint32_t UpdateCRC32 ( uint32_t crc, const uint8_t* bytes, uint32_t size ) {

	static const CRC32Table table;
	// Undoes the inversion of the previous return, so data hashed in pieces gives the same value
	// as in one call.
	crc = ~crc;
	for ( uint32_t i = 0; i < size; ++i ) {
		crc = table.entries [( crc ^ bytes [ i ]) & 0xFF ] ^ ( crc >> 8 );
	}
	return ~crc;
}

uint32_t UpdateZlibCRC32 ( uint32_t crc, const uint8_t* bytes, uint32_t size ) {

	return ( uint32_t )crc32 ( crc, bytes, size );
}

} // namespace

//----------------------------------------------------------------//
TQHashWriterCRC32::TQHashWriterCRC32 () :
	TQHashWriterChecksum ( 0, UpdateCRC32 ) {
}

//----------------------------------------------------------------//
void TQHashWriterCRC32::SetMode ( uint32_t mode ) {

	this->SetUpdate ( mode == MODE_ZLIB ? UpdateZlibCRC32 : UpdateCRC32 );
}
