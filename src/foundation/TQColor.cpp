// TQColor: packed colours and pixel format conversion.
#include "foundation/TQColor.h"

#include <cstring>

namespace {

// Bits per pixel, indexed by colour format, so the entries must stay in the order of the format
// constants. COLOR_MASKS follows the same order with that many low bits set.
const uint32_t COLOR_DEPTHS [ TQColor::TOTAL_COLOR_FMTS ] = { 8, 24, 16, 16, 16, 32 };
const uint32_t COLOR_MASKS [ TQColor::TOTAL_COLOR_FMTS ] = { 0xFF, 0xFFFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFFFFFF };

//----------------------------------------------------------------//
uint32_t BytesPerValue ( uint32_t colorFmt ) {
	// An unknown format has size 0, which callers use as their sign to stop or to return 0. A
	// depth of 24 gives 3 bytes.
	return ( colorFmt < TQColor::TOTAL_COLOR_FMTS ) ? ( COLOR_DEPTHS [ colorFmt ] >> 3 ) : 0;
}

//----------------------------------------------------------------//
uint32_t Channel ( uint32_t color, uint32_t shift ) {
	return ( color >> shift ) & 0xFF;
}

//----------------------------------------------------------------//
// NaN fails both comparisons and lands on 0.
uint32_t UnitToByte ( float value ) {
	if ( !( value > 0.0f )) return 0;
	// Answering here also keeps huge values and infinity away from the cast, which is undefined
	// for them. Below 1 the fraction is dropped: 0.5 gives 127.5 and so 127.
	if ( value >= 1.0f ) return 255;
	return ( uint32_t )( value * 255.0f );
}

//----------------------------------------------------------------//
// Each chunk of packed colours written out in the destination format.
void WriteChunk ( uint8_t* dest, uint32_t destFmt, const uint32_t* colors, uint32_t count ) {

	switch ( destFmt ) {

		case TQColor::COLOR_FMT_RGBA_8888:
			// Packed colours already have this layout, so the words are copied unchanged.
			memcpy ( dest, colors, count * sizeof ( uint32_t ));
			break;

		case TQColor::COLOR_FMT_RGB_888:
			for ( uint32_t i = 0; i < count; ++i ) {
				uint32_t color = colors [ i ];
				// Red sits in the lowest byte of a packed colour, so the bytes go out as red,
				// green, blue, and alpha is dropped.
				dest [ 0 ] = ( uint8_t )color;
				dest [ 1 ] = ( uint8_t )( color >> 8 );
				dest [ 2 ] = ( uint8_t )( color >> 16 );
				dest += 3;
			}
			break;

		case TQColor::COLOR_FMT_A_8:
			for ( uint32_t i = 0; i < count; ++i ) {
				dest [ i ] = ( uint8_t )( colors [ i ] >> 24 );
			}
			break;

		case TQColor::COLOR_FMT_RGB_565:
		case TQColor::COLOR_FMT_RGBA_5551:
		case TQColor::COLOR_FMT_RGBA_4444:
			for ( uint32_t i = 0; i < count; ++i ) {
				// The 16-bit value is stored low byte first, the order ReadPixel expects. Opaque
				// red, 0xFF0000FF, becomes 0xF800 in RGB_565 and is written as 00 F8.
				uint32_t value = TQColor::ConvertFromRGBA ( colors [ i ], destFmt );
				dest [ 0 ] = ( uint8_t )value;
				dest [ 1 ] = ( uint8_t )( value >> 8 );
				dest += 2;
			}
			break;

		default:
			break;
	}
}

} // namespace

//----------------------------------------------------------------//
uint32_t TQColor::Average ( uint32_t c0, uint32_t c1 ) {
	uint32_t result = 0;
	for ( uint32_t shift = 0; shift < 32; shift += 8 ) {
		// Channels are summed apart, so a carry cannot reach the neighbouring channel. Halves
		// round down: 255 and 0 give 127.
		result |= (( Channel ( c0, shift ) + Channel ( c1, shift )) >> 1 ) << shift;
	}
	return result;
}

//----------------------------------------------------------------//
uint32_t TQColor::Average ( uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3 ) {
	uint32_t result = 0;
	for ( uint32_t shift = 0; shift < 32; shift += 8 ) {
		// Adding all four before the shift rounds once. Channel values 1, 0, 1, 2 give 4 >> 2 = 1,
		// while averaging the pairs first would give 0 and 1, then 0.
		uint32_t sum = Channel ( c0, shift ) + Channel ( c1, shift ) + Channel ( c2, shift ) + Channel ( c3, shift );
		result |= ( sum >> 2 ) << shift;
	}
	return result;
}

//----------------------------------------------------------------//
uint32_t TQColor::BilerpFixed ( uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, uint8_t xt, uint8_t yt ) {
	// Blends along x in both rows, then blends the two results along y. The first digit of each
	// corner's name is its x side, the second its y side.
	uint32_t top = TQColor::LerpFixed ( c00, c10, xt );
	uint32_t bottom = TQColor::LerpFixed ( c01, c11, xt );
	return TQColor::LerpFixed ( top, bottom, yt );
}

//----------------------------------------------------------------//
// Converts through packed colours a chunk at a time, so any pixel count
// needs only the fixed stack buffer.
void TQColor::Convert ( void* dest, uint32_t destFmt, const void* src, uint32_t srcFmt, uint32_t nPixels ) {

	uint32_t buffer [ CONVERT_CHUNK_SIZE ];

	uint8_t* destBytes = static_cast < uint8_t* >( dest );
	const uint8_t* srcBytes = static_cast < const uint8_t* >( src );

	uint32_t srcSize = BytesPerValue ( srcFmt );
	uint32_t destSize = BytesPerValue ( destFmt );
	// With no source size there is nothing to step by, so dest stays untouched. An unknown
	// destination format is not stopped here, but WriteChunk then writes nothing.
	if ( srcSize == 0 ) return;

	while ( nPixels > 0 ) {

		// The last pass takes what is left: two and a half chunks of pixels make three passes, the
		// last of half size.
		uint32_t count = ( nPixels < CONVERT_CHUNK_SIZE ) ? nPixels : CONVERT_CHUNK_SIZE;
		const uint32_t* colors = buffer;

		if ( srcFmt == COLOR_FMT_RGBA_8888 ) {
			// Used in place when it can be read as words; a source at an odd
			// address goes through the buffer instead.
			if (( reinterpret_cast < uintptr_t >( srcBytes ) % alignof ( uint32_t )) == 0 ) {
				colors = reinterpret_cast < const uint32_t* >( srcBytes );
			}
			else {
				memcpy ( buffer, srcBytes, count * sizeof ( uint32_t ));
			}
		}
		else {
			const uint8_t* cursor = srcBytes;
			for ( uint32_t i = 0; i < count; ++i ) {
				// Going through ReadPixel lets 2- and 3-byte pixels start at any address.
				buffer [ i ] = TQColor::ConvertToRGBA ( TQColor::ReadPixel ( cursor, srcSize ), srcFmt );
				cursor += srcSize;
			}
		}

		WriteChunk ( destBytes, destFmt, colors, count );

		// Pixels are taken as tightly packed, with no padding between rows. A caller whose rows
		// are padded has to convert row by row.
		srcBytes += count * srcSize;
		destBytes += count * destSize;
		nPixels -= count;
	}
}

//----------------------------------------------------------------//
// Keeps the top bits of each channel.
uint32_t TQColor::ConvertFromRGBA ( uint32_t color, uint32_t colorFmt ) {

	uint32_t r = Channel ( color, 0 );
	uint32_t g = Channel ( color, 8 );
	uint32_t b = Channel ( color, 16 );
	uint32_t a = Channel ( color, 24 );

	switch ( colorFmt ) {
		case COLOR_FMT_A_8:
			return a;
		case COLOR_FMT_RGB_888:
			return color & 0x00FFFFFF;
		case COLOR_FMT_RGB_565:
			// Green keeps six bits and the others five, with red on top: 255, 128, 0 becomes 31,
			// 32, 0 and packs to 0xFC00.
			return (( r >> 3 ) << 11 ) | (( g >> 2 ) << 5 ) | ( b >> 3 );
		// Here red is in the low five bits and alpha in the top one, the reverse of RGB_565 and
		// RGBA_4444, where red is on top.
		case COLOR_FMT_RGBA_5551:
			// Alpha from 16 up counts as opaque, so faint edges survive.
			return ( r >> 3 ) | (( g >> 3 ) << 5 ) | (( b >> 3 ) << 10 ) | (( a >= 16 ) ? 0x8000 : 0 );
		case COLOR_FMT_RGBA_4444:
			return (( r >> 4 ) << 12 ) | (( g >> 4 ) << 8 ) | (( b >> 4 ) << 4 ) | ( a >> 4 );
		case COLOR_FMT_RGBA_8888:
			return color;
		default:
			return 0;
	}
}

//----------------------------------------------------------------//
uint32_t TQColor::ConvertToRGBA ( uint32_t color, uint32_t colorFmt ) {

	switch ( colorFmt ) {
		case COLOR_FMT_A_8:
			// An alpha-only pixel becomes black with that alpha: 0x80 gives 0x80000000.
			return ( color & 0xFF ) << 24;
		case COLOR_FMT_RGB_888:
			// The format holds no alpha, so the pixel is made opaque.
			return ( color & 0x00FFFFFF ) | 0xFF000000;
		case COLOR_FMT_RGB_565:
			// The shifts put each field back at the top of its byte and leave the low bits zero,
			// so a five-bit 31 returns as 248 and a six-bit 63 as 252.
			return TQColor::PackRGBA (
				( int )((( color >> 11 ) & 0x1F ) << 3 ),
				( int )((( color >> 5 ) & 0x3F ) << 2 ),
				( int )(( color & 0x1F ) << 3 ),
				0xFF
			);
		case COLOR_FMT_RGBA_5551:
			return TQColor::PackRGBA (
				( int )(( color & 0x1F ) << 3 ),
				( int )((( color >> 5 ) & 0x1F ) << 3 ),
				( int )((( color >> 10 ) & 0x1F ) << 3 ),
				( color & 0x8000 ) ? 0xFF : 0
			);
		case COLOR_FMT_RGBA_4444:
			return TQColor::PackRGBA (
				( int )((( color >> 12 ) & 0xF ) << 4 ),
				( int )((( color >> 8 ) & 0xF ) << 4 ),
				( int )((( color >> 4 ) & 0xF ) << 4 ),
				( int )(( color & 0xF ) << 4 )
			);
		case COLOR_FMT_RGBA_8888:
			return color;
		default:
			return 0;
	}
}

//----------------------------------------------------------------//
uint32_t TQColor::GetDepth ( uint32_t colorFmt ) {
	return ( colorFmt < TOTAL_COLOR_FMTS ) ? COLOR_DEPTHS [ colorFmt ] : 0;
}

//----------------------------------------------------------------//
uint32_t TQColor::GetDepth ( uint32_t pixelFmt, uint32_t colorFmt ) {
	switch ( pixelFmt ) {
		// An indexed pixel holds a palette index, so its depth does not depend on the colour
		// format, which then describes the palette entries.
		case PIXEL_FMT_INDEX_8:		return 8;
		case PIXEL_FMT_INDEX_4:		return 4;
		default:					return TQColor::GetDepth ( colorFmt );
	}
}

//----------------------------------------------------------------//
uint32_t TQColor::GetMask ( uint32_t pixelFmt, uint32_t colorFmt ) {
	switch ( pixelFmt ) {
		case PIXEL_FMT_INDEX_8:		return 0xFF;
		case PIXEL_FMT_INDEX_4:		return 0x0F;
		default:					return ( colorFmt < TOTAL_COLOR_FMTS ) ? COLOR_MASKS [ colorFmt ] : 0;
	}
}

//----------------------------------------------------------------//
uint32_t TQColor::GetPaletteCount ( uint32_t pixelFmt ) {
	switch ( pixelFmt ) {
		case PIXEL_FMT_INDEX_8:		return 256;
		case PIXEL_FMT_INDEX_4:		return 16;
		default:					return 0;
	}
}

//----------------------------------------------------------------//
uint32_t TQColor::GetPaletteSize ( uint32_t pixelFmt, uint32_t colorFmt ) {
	// Gives 0 for formats without a palette and for unknown colour formats. A 4-bit index with
	// RGBA_4444 entries needs 16 * 2 = 32 bytes.
	return TQColor::GetPaletteCount ( pixelFmt ) * BytesPerValue ( colorFmt );
}

//----------------------------------------------------------------//
float TQColor::GetPixelSize ( uint32_t pixelFmt, uint32_t colorFmt ) {
	switch ( pixelFmt ) {
		case PIXEL_FMT_INDEX_8:		return 1.0f;
		// Two pixels share a byte, hence the float result. A row of 7 comes to 3.5 bytes, and
		// rounding is left to the caller.
		case PIXEL_FMT_INDEX_4:		return 0.5f;
		default:					return ( float )BytesPerValue ( colorFmt );
	}
}

//----------------------------------------------------------------//
uint32_t TQColor::LerpFixed ( uint32_t c0, uint32_t c1, uint8_t t ) {
	uint32_t result = 0;
	for ( uint32_t shift = 0; shift < 32; shift += 8 ) {
		int from = ( int )Channel ( c0, shift );
		// The weight is t / 256, so t = 0 gives c0 exactly and t = 255 stops just short of c1:
		// from 0 to 255 it gives 65025 / 256 = 254.
		int delta = (( int )Channel ( c1, shift ) - from ) * ( int )t;
		// Floor division: a falling channel rounds down too.
		int step = ( delta >= 0 ) ? ( delta / 256 ) : -(( 255 - delta ) / 256 );
		result |= ( uint32_t )( from + step ) << shift;
	}
	return result;
}

//----------------------------------------------------------------//
uint32_t TQColor::NearestNeighbor ( uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, uint8_t xt, uint8_t yt ) {
	// Each axis switches at 128, which already belongs to the far side: xt = 127 with yt = 200
	// picks c01.
	if ( yt < 128 ) {
		return ( xt < 128 ) ? c00 : c10;
	}
	return ( xt < 128 ) ? c01 : c11;
}

//----------------------------------------------------------------//
uint32_t TQColor::PackRGBA ( int r, int g, int b, int a ) {
	// Nothing is masked or clamped, so each channel must be 0 to 255. A red of 256 would set the
	// lowest bit of green.
	return ( uint32_t )r | (( uint32_t )g << 8 ) | (( uint32_t )b << 16 ) | (( uint32_t )a << 24 );
}

//----------------------------------------------------------------//
uint32_t TQColor::PackRGBA ( float r, float g, float b, float a ) {
	// Unlike the int overload, this one clamps, since UnitToByte keeps each channel within 0 to
	// 255.
	return UnitToByte ( r ) | ( UnitToByte ( g ) << 8 ) | ( UnitToByte ( b ) << 16 ) | ( UnitToByte ( a ) << 24 );
}

//----------------------------------------------------------------//
void TQColor::PremultiplyAlpha ( void* pixels, uint32_t colorFmt, uint32_t nPixels ) {

	uint8_t* bytes = static_cast < uint8_t* >( pixels );

	switch ( colorFmt ) {

		case COLOR_FMT_RGBA_8888:
			for ( uint32_t i = 0; i < nPixels; ++i, bytes += 4 ) {
				uint32_t alpha = bytes [ 3 ];
				// The product is divided by 256: 200 at alpha 128 gives 25600 >> 8 = 100. Alpha
				// itself is kept, so a second call on the same pixels would darken them again.
				bytes [ 0 ] = ( uint8_t )(( bytes [ 0 ] * alpha ) >> 8 );
				bytes [ 1 ] = ( uint8_t )(( bytes [ 1 ] * alpha ) >> 8 );
				bytes [ 2 ] = ( uint8_t )(( bytes [ 2 ] * alpha ) >> 8 );
			}
			break;

		case COLOR_FMT_RGBA_4444:
			for ( uint32_t i = 0; i < nPixels; ++i, bytes += 2 ) {
				uint32_t value = TQColor::ReadPixel ( bytes, 2 );
				uint32_t alpha = value & 0xF;
				// The same scaling in four bits: 12 at alpha 8 gives 96 >> 4 = 6.
				uint32_t r = ((( value >> 12 ) & 0xF ) * alpha ) >> 4;
				uint32_t g = ((( value >> 8 ) & 0xF ) * alpha ) >> 4;
				uint32_t b = ((( value >> 4 ) & 0xF ) * alpha ) >> 4;
				TQColor::WritePixel ( bytes, ( r << 12 ) | ( g << 8 ) | ( b << 4 ) | alpha, 2 );
			}
			break;

		case COLOR_FMT_RGBA_5551:
			for ( uint32_t i = 0; i < nPixels; ++i, bytes += 2 ) {
				// The alpha bit is the top bit of the second byte, as pixels are stored low byte
				// first. With one bit of alpha, a pixel is either cleared whole or left as it is.
				if ( !( bytes [ 1 ] & 0x80 )) {
					bytes [ 0 ] = 0;
					bytes [ 1 ] = 0;
				}
			}
			break;

		default:
			break;
	}
}

//----------------------------------------------------------------//
uint32_t TQColor::ReadPixel ( const void* address, uint32_t nBytes ) {
	// The limit also keeps the shift below at 24 or less, within the 32-bit value.
	if (( nBytes < 1 ) || ( nBytes > 4 )) return 0;
	const uint8_t* bytes = static_cast < const uint8_t* >( address );
	uint32_t value = 0;
	for ( uint32_t i = 0; i < nBytes; ++i ) {
		// Built byte by byte, so neither alignment nor the host's byte order matters: bytes 12 34
		// give 0x3412.
		value |= ( uint32_t )bytes [ i ] << ( i * 8 );
	}
	return value;
}

//----------------------------------------------------------------//
uint32_t TQColor::ReadRGBA ( const void* address, uint32_t colorFmt ) {
	uint32_t size = BytesPerValue ( colorFmt );
	if ( size == 0 ) return 0;
	return TQColor::ConvertToRGBA ( TQColor::ReadPixel ( address, size ), colorFmt );
}

//----------------------------------------------------------------//
void* TQColor::WritePixel ( void* address, uint32_t value, uint32_t nBytes ) {
	uint8_t* bytes = static_cast < uint8_t* >( address );
	// A refused size writes nothing and returns the address unchanged. Otherwise the result points
	// just past the pixel, ready for the next one.
	if (( nBytes < 1 ) || ( nBytes > 4 )) return bytes;
	for ( uint32_t i = 0; i < nBytes; ++i ) {
		// Value bits above nBytes are dropped: 0x12345 written as 2 bytes stores 45 23.
		bytes [ i ] = ( uint8_t )( value >> ( i * 8 ));
	}
	return bytes + nBytes;
}
