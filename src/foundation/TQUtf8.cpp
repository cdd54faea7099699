// UTF-8 decoding without validation.
#include "foundation/TQUtf8.h"

// What accumulating value = value * 64 + byte over n bytes adds beyond the
// code point: the lead byte's marker bits and each continuation's 10 prefix.
static const uint32_t UTF8_OFFSETS [ 6 ] = {
	0x00000000, 0x00003080, 0x000E2080, 0x03C82080, 0xFA082080, 0x82082080,
};

uint32_t UTF8NextChar ( const char* text, uint32_t& index ) {
	const uint8_t* bytes = reinterpret_cast < const uint8_t* >( text );
	if ( !bytes [ index ]) return 0;

	uint32_t value = 0;
	uint32_t length = 0;
	do {
		value = ( value << 6 ) + bytes [ index++ ];
		++length;
	} while ( length < 6 && ( bytes [ index ] & 0xC0 ) == 0x80 );
	return value - UTF8_OFFSETS [ length - 1 ];
}
