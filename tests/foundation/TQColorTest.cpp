/*
 * Checks colour conversion, premultiplying, blending and size arithmetic against worked values. A
 * packed 32-bit colour holds red in its lowest byte and alpha in its highest, and the masks in the
 * cases rely on that order. Channel results are cut down to whole numbers, not rounded to the
 * nearest, which explains many expected values that look one too low.
 */
#include "foundation/TQColor.h"
#include "foundation/TQColorVec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The int parameters settle which PackRGBA is called, since there is also one that takes float
// channels.
uint32_t Rgba ( int r, int g, int b, int a ) {
	return TQColor::PackRGBA ( r, g, b, a );
}

// Colours that vary in every channel from pixel to pixel.
std::vector < uint32_t > Gradient ( uint32_t count ) {
	std::vector < uint32_t > pixels ( count );
	for ( uint32_t i = 0; i < count; ++i ) {
		// The multipliers are odd, so each channel passes through all 256 values, each in its own
		// order. Pixel 10, for example, is (10, 70, 130, 54), as 310 wraps to 54.
		pixels [ i ] = Rgba ( i & 0xFF, ( i * 7 ) & 0xFF, ( i * 13 ) & 0xFF, ( i * 31 ) & 0xFF );
	}
	return pixels;
}

} // namespace

TEST ( TQColor, ConvertToRGBAExpandsEachFormat ) {
	// Narrow channels are shifted up and not stretched: a full five-bit channel gives 31 * 8 =
	// 248, a six-bit one 252 and a four-bit one 240. Red sits in the top bits of 565 and 4444 but
	// in the low bits of 5551 and 888. Formats without alpha come out opaque, the single alpha bit
	// becomes 0 or 255, and an unknown format gives 0.
	struct Case { uint32_t value; uint32_t format; uint32_t rgba; };
	const Case cases [] = {
		{ 0xF800, TQColor::COLOR_FMT_RGB_565, Rgba ( 248, 0, 0, 255 ) },
		{ 0x07E0, TQColor::COLOR_FMT_RGB_565, Rgba ( 0, 252, 0, 255 ) },
		{ 0x001F, TQColor::COLOR_FMT_RGB_565, Rgba ( 0, 0, 248, 255 ) },
		{ 0x801F, TQColor::COLOR_FMT_RGBA_5551, Rgba ( 248, 0, 0, 255 ) },
		{ 0x7C00, TQColor::COLOR_FMT_RGBA_5551, Rgba ( 0, 0, 248, 0 ) },
		{ 0xF00F, TQColor::COLOR_FMT_RGBA_4444, Rgba ( 240, 0, 0, 240 ) },
		{ 0x0F50, TQColor::COLOR_FMT_RGBA_4444, Rgba ( 0, 240, 80, 0 ) },
		{ 0x80, TQColor::COLOR_FMT_A_8, Rgba ( 0, 0, 0, 128 ) },
		{ 0x332211, TQColor::COLOR_FMT_RGB_888, Rgba ( 0x11, 0x22, 0x33, 255 ) },
		{ 0x12345678, TQColor::COLOR_FMT_RGBA_8888, 0x12345678 },
		{ 0x12345678, TQColor::TOTAL_COLOR_FMTS, 0 },
	};
	for ( const Case& c : cases ) {
		EXPECT_EQ ( TQColor::ConvertToRGBA ( c.value, c.format ), c.rgba ) << std::hex << c.value << " format " << c.format;
	}
}

TEST ( TQColor, ConvertFromRGBAKeepsTopBits ) {
	// Narrowing drops the low bits, so 0x1F becomes 1 in a four-bit channel. The alpha bit of 5551
	// is the exception: 15 clears it and 16 already sets it, far below the middle of the range.
	struct Case { uint32_t rgba; uint32_t format; uint32_t value; };
	const Case cases [] = {
		{ Rgba ( 255, 0, 0, 255 ), TQColor::COLOR_FMT_RGB_565, 0xF800 },
		{ Rgba ( 0, 255, 0, 0 ), TQColor::COLOR_FMT_RGB_565, 0x07E0 },
		{ Rgba ( 255, 0, 0, 15 ), TQColor::COLOR_FMT_RGBA_5551, 0x001F },
		{ Rgba ( 255, 0, 0, 16 ), TQColor::COLOR_FMT_RGBA_5551, 0x801F },
		{ Rgba ( 0x1F, 0x2F, 0x3F, 0x4F ), TQColor::COLOR_FMT_RGBA_4444, 0x1234 },
		{ Rgba ( 1, 2, 3, 200 ), TQColor::COLOR_FMT_A_8, 200 },
		{ Rgba ( 1, 2, 3, 200 ), TQColor::COLOR_FMT_RGB_888, 0x030201 },
		{ Rgba ( 1, 2, 3, 200 ), 99, 0 },
	};
	for ( const Case& c : cases ) {
		EXPECT_EQ ( TQColor::ConvertFromRGBA ( c.rgba, c.format ), c.value ) << std::hex << c.rgba << " format " << c.format;
	}
}

TEST ( TQColor, ConvertRoundTripsAcrossTheChunkBoundary ) {
	// 5000 pixels: two full chunks and a partial one.
	const uint32_t count = 5000;
	std::vector < uint32_t > source = Gradient ( count );

	// keptMask selects the bits that survive the narrower format, and forcedBits are those that
	// come back set because the format has no alpha. In RGB_565 pixel 10 goes from (10, 70, 130,
	// 54) to (8, 68, 128, 255).
	struct Case { uint32_t format; uint32_t bytes; uint32_t keptMask; uint32_t forcedBits; };
	const Case cases [] = {
		{ TQColor::COLOR_FMT_RGBA_4444, 2, 0xF0F0F0F0, 0 },
		{ TQColor::COLOR_FMT_RGB_565, 2, 0x00F8FCF8, 0xFF000000 },
		{ TQColor::COLOR_FMT_RGB_888, 3, 0x00FFFFFF, 0xFF000000 },
		{ TQColor::COLOR_FMT_A_8, 1, 0xFF000000, 0 },
		{ TQColor::COLOR_FMT_RGBA_8888, 4, 0xFFFFFFFF, 0 },
	};
	for ( const Case& c : cases ) {
		// One spare byte past the end catches overruns.
		std::vector < uint8_t > packed ( count * c.bytes + 1, 0xAB );
		TQColor::Convert ( packed.data (), c.format, source.data (), TQColor::COLOR_FMT_RGBA_8888, count );
		EXPECT_EQ ( packed.back (), 0xAB ) << c.format;

		std::vector < uint32_t > back ( count );
		TQColor::Convert ( back.data (), TQColor::COLOR_FMT_RGBA_8888, packed.data (), c.format, count );
		for ( uint32_t i = 0; i < count; ++i ) {
			ASSERT_EQ ( back [ i ], ( source [ i ] & c.keptMask ) | c.forcedBits ) << "format " << c.format << " pixel " << i;
		}
	}
}

TEST ( TQColor, ConvertReadsAnOddAddressedSource ) {
	std::vector < uint32_t > colors = Gradient ( 3000 );
	// The extra byte lets the pixels start at data () + 1, an odd address. Reading them there
	// through a uint32_t pointer would be undefined behaviour, so this guards the way Convert
	// fetches its source.
	std::vector < uint8_t > unaligned ( colors.size () * 4 + 1 );
	memcpy ( unaligned.data () + 1, colors.data (), colors.size () * 4 );

	std::vector < uint8_t > rgb ( colors.size () * 3 );
	TQColor::Convert ( rgb.data (), TQColor::COLOR_FMT_RGB_888, unaligned.data () + 1, TQColor::COLOR_FMT_RGBA_8888, ( uint32_t )colors.size ());
	for ( size_t i = 0; i < colors.size (); ++i ) {
		ASSERT_EQ ( TQColor::ReadPixel ( &rgb [ i * 3 ], 3 ), colors [ i ] & 0xFFFFFF ) << i;
	}
}

TEST ( TQColor, ConvertWithUnknownFormatsWritesNothing ) {
	uint32_t source [ 4 ] = { 1, 2, 3, 4 };
	uint32_t dest [ 4 ] = { 9, 9, 9, 9 };
	// Format 17 is unknown, first as the source and then as the destination. Either way the nines
	// must stay.
	TQColor::Convert ( dest, TQColor::COLOR_FMT_RGBA_8888, source, 17, 4 );
	TQColor::Convert ( dest, 17, source, TQColor::COLOR_FMT_RGBA_8888, 4 );
	for ( uint32_t value : dest ) {
		EXPECT_EQ ( value, 9u );
	}
}

TEST ( TQColor, PremultiplyAlphaByFormat ) {
	// The expected values follow channel * alpha / 256, cut down: 255 * 128 / 256 gives 127, and
	// even opaque pixels lose one, as 255 * 255 / 256 gives 254. Alpha itself is untouched.
	uint8_t rgba [] = { 255, 255, 255, 128, 255, 100, 0, 255 };
	TQColor::PremultiplyAlpha ( rgba, TQColor::COLOR_FMT_RGBA_8888, 2 );
	const uint8_t expected [] = { 127, 127, 127, 128, 254, 99, 0, 255 };
	EXPECT_EQ ( memcmp ( rgba, expected, sizeof ( expected )), 0 );

	uint8_t rgba4444 [ 2 ];
	TQColor::WritePixel ( rgba4444, 0xF8A8, 2 );	// r 15, g 8, b 10, a 8
	// Four-bit channels are scaled by alpha / 16: 15 * 8 / 16 is 7, 8 * 8 / 16 is 4 and 10 * 8 /
	// 16 is 5, which makes 0x7458 with the old alpha.
	TQColor::PremultiplyAlpha ( rgba4444, TQColor::COLOR_FMT_RGBA_4444, 1 );
	EXPECT_EQ ( TQColor::ReadPixel ( rgba4444, 2 ), 0x7458u );

	uint8_t rgba5551 [ 4 ];
	// WritePixel returns the address behind the pixel it wrote, so the nested call places two
	// pixels side by side. The first has its alpha bit clear and must turn to 0, the second has it
	// set and must stay.
	TQColor::WritePixel ( TQColor::WritePixel ( rgba5551, 0x7FFF, 2 ), 0x801F, 2 );
	TQColor::PremultiplyAlpha ( rgba5551, TQColor::COLOR_FMT_RGBA_5551, 2 );
	EXPECT_EQ ( TQColor::ReadPixel ( rgba5551, 2 ), 0u );
	EXPECT_EQ ( TQColor::ReadPixel ( rgba5551 + 2, 2 ), 0x801Fu );

	// Without an alpha channel there is nothing to multiply by, so the bytes stay as they are.
	uint8_t rgb [] = { 10, 20, 30 };
	TQColor::PremultiplyAlpha ( rgb, TQColor::COLOR_FMT_RGB_888, 1 );
	EXPECT_EQ ( rgb [ 0 ], 10 );
}

TEST ( TQColor, BlendingHelpers ) {
	uint32_t c0 = Rgba ( 200, 0, 10, 255 );
	uint32_t c1 = Rgba ( 100, 255, 11, 255 );
	// The weight counts in 256ths, so 128 is halfway: 200 and 100 give 150, 0 and 255 give 127, 10
	// and 11 give 10.
	EXPECT_EQ ( TQColor::LerpFixed ( c0, c1, 128 ), Rgba ( 150, 127, 10, 255 ));
	EXPECT_EQ ( TQColor::LerpFixed ( c0, c1, 0 ), c0 );
	// A falling channel rounds down: 11 toward 10 by 1/256 lands on 10.
	EXPECT_EQ ( TQColor::LerpFixed ( Rgba ( 0, 0, 11, 0 ), Rgba ( 0, 0, 10, 0 ), 1 ), Rgba ( 0, 0, 10, 0 ));

	// Each channel is averaged by itself. The two reds add up to 510, more than a byte holds, and
	// that carry must not leak into green.
	EXPECT_EQ ( TQColor::Average ( Rgba ( 255, 0, 3, 100 ), Rgba ( 255, 255, 0, 0 )), Rgba ( 255, 127, 1, 50 ));
	EXPECT_EQ ( TQColor::Average ( Rgba ( 255, 0, 0, 0 ), Rgba ( 255, 0, 0, 0 ), Rgba ( 255, 0, 0, 0 ), Rgba ( 255, 4, 0, 0 )), Rgba ( 255, 1, 0, 0 ));

	uint32_t c00 = 1, c10 = 2, c01 = 3, c11 = 4;
	// The two weights stand for the two axes, and 128 is where the farther sample takes over. With
	// 127 and 128 only the second axis switches, which picks c01.
	EXPECT_EQ ( TQColor::NearestNeighbor ( c00, c10, c01, c11, 127, 128 ), c01 );
	EXPECT_EQ ( TQColor::NearestNeighbor ( c00, c10, c01, c11, 128, 127 ), c10 );
	// Halfway on both axes, red averages 0 and 200 to 100, and green averages 0 and 100 to 50.
	EXPECT_EQ ( TQColor::BilerpFixed ( Rgba ( 0, 0, 0, 0 ), Rgba ( 200, 0, 0, 0 ), Rgba ( 0, 100, 0, 0 ), Rgba ( 200, 100, 0, 0 ), 128, 128 ), Rgba ( 100, 50, 0, 0 ));
}

TEST ( TQColor, FormatSizes ) {
	// For indexed pixels, depth, mask and pixel size describe the index, and the colour format
	// only counts for the palette: 16 entries of 3 bytes make 48, 256 entries of 4 bytes make
	// 1024. Truecolor has no palette, and an unknown colour format gives zeros throughout.
	struct Case { uint32_t pixelFmt; uint32_t colorFmt; uint32_t depth; uint32_t mask; float pixelSize; uint32_t paletteSize; };
	const Case cases [] = {
		{ TQColor::PIXEL_FMT_TRUECOLOR, TQColor::COLOR_FMT_A_8, 8, 0xFF, 1.0f, 0 },
		{ TQColor::PIXEL_FMT_TRUECOLOR, TQColor::COLOR_FMT_RGB_888, 24, 0xFFFFFF, 3.0f, 0 },
		{ TQColor::PIXEL_FMT_TRUECOLOR, TQColor::COLOR_FMT_RGBA_4444, 16, 0xFFFF, 2.0f, 0 },
		{ TQColor::PIXEL_FMT_TRUECOLOR, TQColor::COLOR_FMT_RGBA_8888, 32, 0xFFFFFFFF, 4.0f, 0 },
		{ TQColor::PIXEL_FMT_INDEX_4, TQColor::COLOR_FMT_RGB_888, 4, 0x0F, 0.5f, 48 },
		{ TQColor::PIXEL_FMT_INDEX_8, TQColor::COLOR_FMT_RGBA_8888, 8, 0xFF, 1.0f, 1024 },
		{ TQColor::PIXEL_FMT_TRUECOLOR, 42, 0, 0, 0.0f, 0 },
	};
	for ( const Case& c : cases ) {
		EXPECT_EQ ( TQColor::GetDepth ( c.pixelFmt, c.colorFmt ), c.depth ) << c.pixelFmt << "/" << c.colorFmt;
		EXPECT_EQ ( TQColor::GetMask ( c.pixelFmt, c.colorFmt ), c.mask ) << c.pixelFmt << "/" << c.colorFmt;
		// Exact comparison works because 0.5 and small whole numbers have exact float values.
		EXPECT_EQ ( TQColor::GetPixelSize ( c.pixelFmt, c.colorFmt ), c.pixelSize ) << c.pixelFmt << "/" << c.colorFmt;
		EXPECT_EQ ( TQColor::GetPaletteSize ( c.pixelFmt, c.colorFmt ), c.paletteSize ) << c.pixelFmt << "/" << c.colorFmt;
	}

	uint8_t bytes [ 4 ] = {};
	EXPECT_EQ ( TQColor::WritePixel ( bytes, 0x00ABCDEF, 3 ), bytes + 3 );
	EXPECT_EQ ( bytes [ 0 ], 0xEF );
	EXPECT_EQ ( TQColor::ReadRGBA ( bytes, TQColor::COLOR_FMT_RGB_888 ), 0xFFABCDEFu );
	// A pixel size of 5 is not supported and gives 0; the array has only four bytes to read.
	EXPECT_EQ ( TQColor::ReadPixel ( bytes, 5 ), 0u );
}

TEST ( TQColorVec, PackingClampsEachChannel ) {
	// Channels are clamped to 0 to 1, multiplied by 255 and cut down: 0.5 gives 127, 0.999 gives
	// 254 and 0.004 gives 1. NaN must end as 0; it compares false with both bounds, so a clamp
	// that only tests for "below" and "above" would let it through.
	struct Case { float r, g, b, a; uint32_t packed; };
	const Case cases [] = {
		{ 1.0f, 0.5f, 0.0f, 1.0f, Rgba ( 255, 127, 0, 255 ) },
		{ 2.0f, -1.0f, NAN, 1.5f, Rgba ( 255, 0, 0, 255 ) },
		{ 0.999f, 0.004f, 1e-9f, -0.0f, Rgba ( 254, 1, 0, 0 ) },
	};
	for ( const Case& c : cases ) {
		EXPECT_EQ ( TQColorVec ( c.r, c.g, c.b, c.a ).PackRGBA (), c.packed ) << c.r << " " << c.g << " " << c.b << " " << c.a;
		EXPECT_EQ ( TQColor::PackRGBA ( c.r, c.g, c.b, c.a ), c.packed );
	}

	// Unpacking divides by 255, so 51 becomes 0.2. Packing again must give back the same bytes
	// although it cuts down.
	TQColorVec color ( Rgba ( 255, 51, 0, 102 ));
	EXPECT_FLOAT_EQ ( color.mG, 0.2f );
	EXPECT_EQ ( color.PackRGBA (), Rgba ( 255, 51, 0, 102 ));

	// Modulate multiplies channel by channel and Add sums: green goes 0.2 * 1 + 0.1 = 0.3, and
	// alpha 0.4 * 0.5 = 0.2.
	color.Modulate ( TQColorVec ( 0.5f, 1.0f, 1.0f, 0.5f ));
	color.Add ( TQColorVec ( 0.0f, 0.1f, 0.0f, 0.0f ));
	EXPECT_FLOAT_EQ ( color.mR, 0.5f );
	EXPECT_FLOAT_EQ ( color.mG, 0.3f );
	EXPECT_FLOAT_EQ ( color.mA, 0.2f );
}
