// TQColor: packed RGBA8888 colours (red in the low byte, alpha in the high
// byte), the colour and pixel formats images store, and conversion of runs
// of pixels between colour formats.
#pragma once

#include <cstdint>

class TQColor {
public:

	enum {
		COLOR_FMT_A_8,
		COLOR_FMT_RGB_888,
		COLOR_FMT_RGB_565,		// red in bits 11-15, green 5-10, blue 0-4
		COLOR_FMT_RGBA_5551,	// red in bits 0-4, green 5-9, blue 10-14, alpha bit 15
		COLOR_FMT_RGBA_4444,	// red in bits 12-15, green 8-11, blue 4-7, alpha 0-3
		COLOR_FMT_RGBA_8888,
		TOTAL_COLOR_FMTS,
	};

	enum {
		PIXEL_FMT_TRUECOLOR,	// each pixel a value of the colour format
		PIXEL_FMT_INDEX_4,		// four-bit palette index
		PIXEL_FMT_INDEX_8,		// eight-bit palette index
		TOTAL_PIXEL_FMTS,
	};

	// Pixels converted per round of Convert: 8 KB of packed colours on the stack.
	static const uint32_t CONVERT_CHUNK_SIZE = 2048;

	// Unknown formats give 0 wherever a number is returned.
	static uint32_t		Average				( uint32_t c0, uint32_t c1 );
	static uint32_t		Average				( uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3 );
	static uint32_t		BilerpFixed			( uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, uint8_t xt, uint8_t yt );
	static void			Convert				( void* dest, uint32_t destFmt, const void* src, uint32_t srcFmt, uint32_t nPixels );
	static uint32_t		ConvertFromRGBA		( uint32_t color, uint32_t colorFmt );
	static uint32_t		ConvertToRGBA		( uint32_t color, uint32_t colorFmt );
	static uint32_t		GetDepth			( uint32_t colorFmt );
	static uint32_t		GetDepth			( uint32_t pixelFmt, uint32_t colorFmt );
	static uint32_t		GetMask				( uint32_t pixelFmt, uint32_t colorFmt );
	static uint32_t		GetPaletteCount		( uint32_t pixelFmt );
	static uint32_t		GetPaletteSize		( uint32_t pixelFmt, uint32_t colorFmt );
	static float		GetPixelSize		( uint32_t pixelFmt, uint32_t colorFmt );
	// t is a fraction of 256: each channel moves from c0 toward c1 by floor ((c1 - c0) t / 256).
	static uint32_t		LerpFixed			( uint32_t c0, uint32_t c1, uint8_t t );
	// The corner nearest to the fractions (a side is 1 from 128 on).
	static uint32_t		NearestNeighbor		( uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, uint8_t xt, uint8_t yt );
	static uint32_t		PackRGBA			( int r, int g, int b, int a );
	// Each channel clamped to [0, 1] (NaN reads as 0), then x 255 truncated.
	static uint32_t		PackRGBA			( float r, float g, float b, float a );
	static void			PremultiplyAlpha	( void* pixels, uint32_t colorFmt, uint32_t nPixels );
	// The little-endian value of 1-4 bytes; any other count reads 0.
	static uint32_t		ReadPixel			( const void* address, uint32_t nBytes );
	static uint32_t		ReadRGBA			( const void* address, uint32_t colorFmt );
	// Stores 1-4 bytes little-endian and returns the address after them.
	static void*		WritePixel			( void* address, uint32_t value, uint32_t nBytes );
};
