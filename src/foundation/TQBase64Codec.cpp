// TQBase64Codec: the standard alphabet with '=' padding, no line breaks.
#include "foundation/TQBase64Codec.h"

#include <cstring>

// Packs each group into one 24-bit word, first byte highest, and cuts it into 6-bit indices to
// encode or 8-bit bytes to decode, using a table the constructor inverts from the alphabet.
static const char BASE64_ALPHABET [] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
static const uint8_t BASE64_PAD = '=';

TQBase64Codec::TQBase64Codec () {
	// Entries the loop does not set, the one for '=' among them, stay 0 and add no bits in
	// DecodeBlock.
	memset ( this->mDecode, 0, sizeof ( this->mDecode ));
	for ( uint8_t i = 0; i < 64; ++i ) {
		this->mDecode [( uint8_t )BASE64_ALPHABET [ i ]] = i;
	}
}

uint32_t TQBase64Codec::DecodeBlock ( const uint8_t* characters, uint8_t* bytes ) const {
	bytes [ 0 ] = bytes [ 1 ] = bytes [ 2 ] = 0;
	if ( characters [ 0 ] == BASE64_PAD ) return 0;

	uint32_t bits =
		( this->mDecode [ characters [ 0 ]] << 18 ) |
		( this->mDecode [ characters [ 1 ]] << 12 ) |
		( this->mDecode [ characters [ 2 ]] << 6 ) |
		this->mDecode [ characters [ 3 ]];

	bytes [ 0 ] = ( uint8_t )( bits >> 16 );
	// The padding sets the count: "TQ==" packs to 0x4D0000, so byte 0 is 0x4D and 1 is returned.
	if ( characters [ 2 ] == BASE64_PAD ) return 1;
	bytes [ 1 ] = ( uint8_t )( bits >> 8 );
	if ( characters [ 3 ] == BASE64_PAD ) return 2;
	bytes [ 2 ] = ( uint8_t )bits;
	return 3;
}

void TQBase64Codec::EncodeBlock ( const uint8_t* bytes, uint32_t count, uint8_t* characters ) const {
	// Filled first, so a short group keeps '=' in the places not overwritten below.
	characters [ 0 ] = characters [ 1 ] = characters [ 2 ] = characters [ 3 ] = BASE64_PAD;
	if ( count == 0 ) return;

	uint32_t bits = bytes [ 0 ] << 16;
	if ( count > 1 ) bits |= bytes [ 1 ] << 8;
	if ( count > 2 ) bits |= bytes [ 2 ];

	characters [ 0 ] = BASE64_ALPHABET [( bits >> 18 ) & 0x3F ];
	characters [ 1 ] = BASE64_ALPHABET [( bits >> 12 ) & 0x3F ];
	if ( count > 1 ) characters [ 2 ] = BASE64_ALPHABET [( bits >> 6 ) & 0x3F ];
	if ( count > 2 ) characters [ 3 ] = BASE64_ALPHABET [ bits & 0x3F ];
}
