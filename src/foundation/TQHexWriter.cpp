// TQHexWriter: bytes to hex text, high nibble first.
#include "foundation/TQHexWriter.h"

uint32_t TQHexWriter::WriteBytes ( const void* buffer, uint32_t size ) {
	if ( !this->mDestination || size == 0 ) return 0;

	static const char digits [] = "0123456789abcdef";
	const uint8_t* in = static_cast < const uint8_t* >( buffer );
	char characters [ 1024 ];
	uint32_t done = 0;
	while ( done < size ) {
		uint32_t block = size - done;
		// Each byte takes two characters, so one pass encodes at most 512 bytes.
		if ( block > sizeof ( characters ) / 2 ) block = sizeof ( characters ) / 2;
		for ( uint32_t i = 0; i < block; ++i ) {
			characters [ i * 2 ] = digits [ in [ done + i ] >> 4 ];
			characters [ i * 2 + 1 ] = digits [ in [ done + i ] & 0x0F ];
		}
		uint32_t written = this->mDestination->WriteBytes ( characters, block * 2 );
		// Counts only bytes whose two digits were both taken: 7 characters written means 3 bytes
		// done. A short write ends the loop, and the caller gets the smaller count.
		done += written / 2;
		if ( written < block * 2 ) break;
	}
	this->mAccepted += done;
	return done;
}
