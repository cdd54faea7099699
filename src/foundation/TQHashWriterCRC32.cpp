// TQHashWriterCRC32: reflected polynomial 0xEDB88320 with initial and final
// inversion, the CRC of zip, PNG and zlib.
#include "foundation/TQHashWriterCRC32.h"

#include <zlib.h>

namespace {

struct CRC32Table {
	uint32_t	entries [ 256 ];

	CRC32Table () {
		for ( uint32_t i = 0; i < 256; ++i ) {
			uint32_t value = i;
			for ( int bit = 0; bit < 8; ++bit ) {
				value = ( value & 1 ) ? ( 0xEDB88320 ^ ( value >> 1 )) : ( value >> 1 );
			}
			this->entries [ i ] = value;
		}
	}
};

uint32_t UpdateCRC32 ( uint32_t crc, const uint8_t* bytes, uint32_t size ) {

	static const CRC32Table table;
	crc = ~crc;
	for ( uint32_t i = 0; i < size; ++i ) {
		crc = table.entries [( crc ^ bytes [ i ]) & 0xFF ] ^ ( crc >> 8 );
	}
	return ~crc;
}

} // namespace

//----------------------------------------------------------------//
TQHashWriterCRC32::~TQHashWriterCRC32 () {

	this->Close ();
}

//----------------------------------------------------------------//
void TQHashWriterCRC32::HashFinal () {
}

//----------------------------------------------------------------//
void TQHashWriterCRC32::HashInit () {

	this->mValue = 0;
	for ( uint8_t& byte : this->mResult ) {
		byte = 0;
	}
}

//----------------------------------------------------------------//
uint32_t TQHashWriterCRC32::GetBlockSize () {

	return 1;
}

//----------------------------------------------------------------//
uint32_t TQHashWriterCRC32::GetChecksum () {

	return this->mValue;
}

//----------------------------------------------------------------//
const uint8_t* TQHashWriterCRC32::GetHash () {

	return this->mResult;
}

//----------------------------------------------------------------//
uint32_t TQHashWriterCRC32::GetHashSize () {

	return 4;
}

//----------------------------------------------------------------//
void TQHashWriterCRC32::HashBytes ( const void* buffer, uint32_t size ) {

	if ( this->mMode == MODE_ZLIB ) {
		this->mValue = ( uint32_t )crc32 ( this->mValue, ( const Bytef* )buffer, size );
	}
	else {
		this->mValue = UpdateCRC32 ( this->mValue, ( const uint8_t* )buffer, size );
	}
	this->mResult [ 0 ] = ( uint8_t )( this->mValue >> 24 );
	this->mResult [ 1 ] = ( uint8_t )( this->mValue >> 16 );
	this->mResult [ 2 ] = ( uint8_t )( this->mValue >> 8 );
	this->mResult [ 3 ] = ( uint8_t )this->mValue;
}
