// TQHexReader: hex text to bytes, high digit first.
#include "foundation/TQHexReader.h"

#include "foundation/STLString.h"

uint32_t TQHexReader::GetLength () {
	// The same cursor that ReadBytes advances, so the length grows as decoding proceeds and is 0
	// until something has been decoded.
	return this->mCursor;
}

uint32_t TQHexReader::ReadBytes ( void* buffer, uint32_t size ) {
	if ( !this->mSource || size == 0 ) return 0;

	uint8_t* out = static_cast < uint8_t* >( buffer );
	uint8_t characters [ 1024 ];
	uint32_t count = 0;
	while ( count < size ) {
		uint32_t want = ( size - count ) * 2;
		if ( want > sizeof ( characters )) want = sizeof ( characters );
		uint32_t read = this->mSource->ReadBytes ( characters, want );
		// An unpaired last digit is dropped: a read of 5 characters yields 2 bytes.
		for ( uint32_t i = 0; i + 1 < read; i += 2 ) {
			uint32_t high = STLString::hex_to_byte ( characters [ i ]);
			uint32_t low = STLString::hex_to_byte ( characters [ i + 1 ]);
			// '1' and 'f' give 1 * 16 + 15 = 31, or 0x1F.
			out [ count++ ] = ( uint8_t )(( high * 16 + low ) & 0xFF );
		}
		if ( read < want ) break;
	}
	this->mCursor += count;
	return count;
}
