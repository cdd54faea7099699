// VEXOImage: pixel access in every format, loading transforms on PNG and
// JPEG fixtures made here, corrupt and truncated files, PNG round trips,
// and the editing and resampling operations.
#include "core/VEXOLockableBuffer.h"
#include "core/VEXOLuaFixture.h"
#include "foundation/FailingTargets.h"
#include "foundation/TQByteStream.h"
#include "foundation/TQFileStream.h"
#include "foundation/TQFileSys.h"
#include "foundation/TQMemStream.h"
#include "foundation/VfsTestFixture.h"
#include "gfx/ImageFileWriter.h"
#include "gfx/image/VEXOImage.h"
#include "gfx/image/VXHGfxImage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace {

// Packs red into the lowest byte and alpha into the highest, so RGBA ( 1, 2, 3, 4 ) is 0x04030201.
// The arguments are not masked: a channel above 255 would spill into the next one, so callers keep
// each within 0 to 255.
uint32_t RGBA ( uint32_t r, uint32_t g, uint32_t b, uint32_t a ) {
	return r | ( g << 8 ) | ( b << 16 ) | ( a << 24 );
}

// The colour as a pixel of the format holds it.
uint32_t Stored ( uint32_t color, uint32_t colorFmt ) {
	// The round trip takes the format's loss of precision into the expected value. It uses the
	// same converter on both sides of a comparison, so tests built on it check where a pixel is
	// stored; the bit layout is checked separately through raw GetPixel values.
	return TQColor::ConvertToRGBA ( TQColor::ConvertFromRGBA ( color, colorFmt ), colorFmt );
}

// Shared helpers for the tests below. They exchange encoded files as plain byte vectors, so a test
// can cut, patch or rebuild a file before it is loaded.
class ImageTest : public VEXOLuaFixture {
protected:

	// Returns Load's own answer instead of asserting, because tests for refused files need false
	// as much as others need true. The stream is local, so bytes has to stay valid just for this
	// call.
	bool LoadBytes ( VEXOImage& image, const std::vector < uint8_t >& bytes, uint32_t transform = 0 ) {
		TQByteStream stream;
		stream.SetBuffer ( bytes.data (), ( uint32_t )bytes.size ());
		return image.Load ( stream, transform );
	}

	std::vector < uint8_t > WritePng ( VEXOImage& image ) {
		TQMemStream stream;
		// EXPECT, not ASSERT: googletest's ASSERT macros return from a void function, and this one
		// returns a vector.
		EXPECT_TRUE ( image.WritePNG ( stream ));
		std::vector < uint8_t > bytes ( stream.GetLength ());
		// Writing leaves the stream's position at the end, so without this seek the read would
		// begin after the PNG instead of at its signature.
		stream.Seek ( 0, SEEK_SET );
		stream.ReadBytes ( bytes.data (), ( uint32_t )bytes.size ());
		return bytes;
	}

	// An image whose pixel ( x, y ) is RGBA ( 16x, 16y, 255, 255 ).
	void MakeTestCard ( VEXOImage& image, uint32_t width, uint32_t height, uint32_t colorFmt = TQColor::COLOR_FMT_RGBA_8888 ) {
		// A failed ASSERT leaves this helper but not the test that called it, so the test would go
		// on with an image that has no pixels.
		ASSERT_TRUE ( image.Init ( width, height, colorFmt, TQColor::PIXEL_FMT_TRUECOLOR ));
		for ( uint32_t y = 0; y < height; ++y ) {
			for ( uint32_t x = 0; x < width; ++x ) {
				// The red and green products must stay below 256, which limits a card to 16 by 16
				// pixels. The largest one here is 10 by 10, whose last pixel holds 9 * 16 = 144 in
				// both channels.
				image.SetColor ( x, y, RGBA ( x * 16, y * 16, 255, 255 ));
			}
		}
	}

	// Rewrites the frame header (marker 0xFF, frameMarker) to claim a square
	// of side pixels, whatever the data holds.
	static void ClaimJpegSize ( std::vector < uint8_t >& jpeg, uint8_t frameMarker, uint16_t side ) {
		// Starts after the two bytes of the start-of-image marker. The bound i + 8 keeps the last
		// byte patched below inside the vector, so a file too short to hold a frame header is left
		// alone.
		for ( size_t i = 2; i + 8 < jpeg.size (); ++i ) {
			if (( jpeg [ i ] == 0xFF ) && ( jpeg [ i + 1 ] == frameMarker )) {
				// After the two marker bytes come a two-byte length and one byte of precision, so
				// the height is at i + 5 and the width at i + 7, both with the high byte first. A
				// side of 60000, 0xEA60, is written as 0xEA then 0x60.
				jpeg [ i + 5 ] = jpeg [ i + 7 ] = ( uint8_t )( side >> 8 );
				jpeg [ i + 6 ] = jpeg [ i + 8 ] = ( uint8_t )side;
				return;
			}
		}
		// Reached when the marker is not found. The failure is recorded but the test continues,
		// and its later checks then see the file with its true size.
		ADD_FAILURE () << "no frame header";
	}

	static ImageFileWriter::Png PalettePng ( uint32_t width, uint32_t height, int bitDepth, uint32_t colors ) {
		ImageFileWriter::Png spec;
		spec.mWidth = width;
		spec.mHeight = height;
		spec.mColorType = PNG_COLOR_TYPE_PALETTE;
		spec.mBitDepth = bitDepth;
		for ( uint32_t i = 0; i < colors; ++i ) {
			// Gives each entry a colour from which its index can be worked out again. The red cast
			// wraps: entry 28 holds 280 - 256 = 24, which is why the palette test masks its
			// expected red with 0xFF.
			spec.mPalette.push_back ({ ( png_byte )( i * 10 ), ( png_byte )( 200 - i ), ( png_byte )i });
		}
		for ( uint32_t i = 0; i < width * height; ++i ) {
			// One index per byte whatever the bit depth, kept below colors by the remainder. In a
			// 4 pixel wide image with 16 colours, pixel 5 gets ( 35 + 1 ) % 16 = 4.
			spec.mPixels.push_back (( uint8_t )(( i * 7 + i / width ) % colors ));
		}
		return spec;
	}
};

//================================================================//
// pixels and storage
//================================================================//

TEST_F ( ImageTest, NewImageIsUnset ) {
	VEXOImage image;
	EXPECT_EQ ( image.GetPixelFormat (), VEXOImage::PIXEL_FMT_UNSET );
	EXPECT_EQ ( image.GetColorFormat (), VEXOImage::COLOR_FMT_UNSET );
	EXPECT_FALSE ( image.IsOK ());
	// Reading a pixel of an image without storage has to answer zero, as reading outside a real
	// image does.
	EXPECT_EQ ( image.GetColor ( 0, 0 ), 0u );
}

TEST_F ( ImageTest, TruecolourPixelsRoundTripInEveryFormat ) {
	struct Case { uint32_t mFormat; uint32_t mRowSize; uint32_t mColor; uint32_t mRaw; };
	// Rows are packed without padding: three RGB 888 pixels take 9 bytes, not 12. The raw value
	// for RGB 565 has both red and blue full and so cannot tell their order; the blue pixel in
	// RgbAndGreyPngsPickTheirFormats does that, reading 0x001F.
	const Case cases [] = {
		{ TQColor::COLOR_FMT_A_8,		3,	RGBA ( 0, 0, 0, 0x80 ),			0x80 },
		{ TQColor::COLOR_FMT_RGB_888,	9,	RGBA ( 1, 2, 3, 255 ),			0x030201 },
		{ TQColor::COLOR_FMT_RGB_565,	6,	RGBA ( 255, 0, 255, 255 ),		0xF81F },
		{ TQColor::COLOR_FMT_RGBA_5551,	6,	RGBA ( 255, 0, 0, 255 ),		0x801F },
		{ TQColor::COLOR_FMT_RGBA_4444,	6,	RGBA ( 0xFF, 0, 0, 0xFF ),		0xF00F },
		{ TQColor::COLOR_FMT_RGBA_8888,	12,	RGBA ( 1, 2, 3, 4 ),			0x04030201 },
	};
	for ( const Case& c : cases ) {
		SCOPED_TRACE ( c.mFormat );
		VEXOImage image;
		ASSERT_TRUE ( image.Init ( 3, 2, c.mFormat, TQColor::PIXEL_FMT_TRUECOLOR ));
		EXPECT_EQ ( image.GetRowSize (), c.mRowSize );
		EXPECT_EQ ( image.GetBitmapSize (), c.mRowSize * 2 );
		// Nothing has been written yet, so this checks that Init hands out zeroed storage.
		EXPECT_EQ ( image.GetPixel ( 1, 1 ), 0u );
		image.SetColor ( 1, 1, c.mColor );
		image.SetColor ( 3, 0, c.mColor );		// outside: ignored
		EXPECT_EQ ( image.GetColor ( 1, 1 ), Stored ( c.mColor, c.mFormat ));
		EXPECT_EQ ( image.GetPixel ( 1, 1 ), c.mRaw );
		// The left neighbour must stay zero, which shows that the write at ( 1, 1 ) began at its
		// own pixel in formats of one to four bytes.
		EXPECT_EQ ( image.GetPixel ( 0, 1 ), 0u );
		EXPECT_EQ ( image.GetColor ( 3, 0 ), 0u );
		// Row 2 is the first one below a two-row image. GetPixel must apply the same bounds as
		// GetColor on the line above, which tests the column.
		EXPECT_EQ ( image.GetPixel ( 0, 2 ), 0u );
	}
}

TEST_F ( ImageTest, IndexedPixelsPackAndLookUpThePalette ) {
	VEXOImage image;
	ASSERT_TRUE ( image.Init ( 5, 2, TQColor::COLOR_FMT_RGBA_8888, TQColor::PIXEL_FMT_INDEX_4 ));
	// Five pixels of four bits are 20 bits, rounded up to 3 whole bytes. Each row starts on a byte
	// of its own, so the second begins at byte 3.
	EXPECT_EQ ( image.GetRowSize (), 3u );
	image.SetPaletteColor ( 3, RGBA ( 9, 8, 7, 6 ));
	image.SetPaletteColor ( 16, RGBA ( 1, 1, 1, 1 ));	// past the palette: ignored
	EXPECT_EQ ( image.GetPaletteColor ( 16 ), 0u );
	image.SetPixel ( 0, 0, 0x3 );
	image.SetPixel ( 1, 0, 0x1A );						// only the nibble is kept
	image.SetPixel ( 4, 1, 0x3 );
	const uint8_t* bitmap = static_cast < const uint8_t* >( image.GetBitmap ());
	EXPECT_EQ ( bitmap [ 0 ], 0xA3 );					// even x in the low nibble
	// Pixel ( 4, 1 ) is in byte 3 + 4 / 2 = 5, in the low nibble. The high nibble belongs to no
	// pixel, as the row has an odd width, and stays zero.
	EXPECT_EQ ( bitmap [ 5 ], 0x03 );
	EXPECT_EQ ( image.GetColor ( 0, 0 ), RGBA ( 9, 8, 7, 6 ));
	EXPECT_EQ ( image.GetColor ( 4, 1 ), RGBA ( 9, 8, 7, 6 ));
	// An indexed image has no place for a free colour, so even one that matches palette entry 3
	// does not select that entry.
	image.SetColor ( 2, 0, RGBA ( 9, 8, 7, 6 ));		// indexed: ignored
	EXPECT_EQ ( image.GetPixel ( 2, 0 ), 0u );

	VEXOImage eight;
	// The colour format of an indexed image is that of its palette, so the looked-up colour shows
	// the loss of RGB 565 although the pixel itself is the plain index 200.
	ASSERT_TRUE ( eight.Init ( 2, 2, TQColor::COLOR_FMT_RGB_565, TQColor::PIXEL_FMT_INDEX_8 ));
	eight.SetPaletteColor ( 200, RGBA ( 255, 0, 255, 255 ));
	eight.SetPixel ( 1, 1, 200 );
	EXPECT_EQ ( eight.GetColor ( 1, 1 ), Stored ( RGBA ( 255, 0, 255, 255 ), TQColor::COLOR_FMT_RGB_565 ));
}

// Opaque: formats without alpha, and RGBA 8888 whose every alpha is full;
// the last pixel of an odd-width image's last row counts too.
TEST_F ( ImageTest, OpaqueImagesAreThoseWithEveryAlphaFull ) {
	struct Case { uint32_t mFormat; uint32_t mPixelFormat; uint32_t mLastColor; bool mOpaque; };
	// The two RGB rows end with alpha 0, which those formats cannot store, so they remain opaque.
	// RGBA 4444, A 8 and indexed images are expected to answer false even when full alpha is
	// given: the answer there follows from the format, not from the pixels.
	const Case cases [] = {
		{ TQColor::COLOR_FMT_RGB_888,	TQColor::PIXEL_FMT_TRUECOLOR,	RGBA ( 1, 2, 3, 0 ),		true },
		{ TQColor::COLOR_FMT_RGB_565,	TQColor::PIXEL_FMT_TRUECOLOR,	RGBA ( 1, 2, 3, 0 ),		true },
		{ TQColor::COLOR_FMT_RGBA_8888,	TQColor::PIXEL_FMT_TRUECOLOR,	RGBA ( 1, 2, 3, 255 ),		true },
		{ TQColor::COLOR_FMT_RGBA_8888,	TQColor::PIXEL_FMT_TRUECOLOR,	RGBA ( 1, 2, 3, 254 ),		false },
		{ TQColor::COLOR_FMT_RGBA_4444,	TQColor::PIXEL_FMT_TRUECOLOR,	RGBA ( 255, 255, 255, 255 ),	false },
		{ TQColor::COLOR_FMT_A_8,		TQColor::PIXEL_FMT_TRUECOLOR,	RGBA ( 0, 0, 0, 255 ),		false },
		{ TQColor::COLOR_FMT_RGB_888,	TQColor::PIXEL_FMT_INDEX_8,		RGBA ( 1, 2, 3, 255 ),		false },
	};
	for ( const Case& c : cases ) {
		SCOPED_TRACE ( c.mFormat );
		VEXOImage image;
		ASSERT_TRUE ( image.Init ( 3, 2, c.mFormat, c.mPixelFormat ));
		for ( uint32_t y = 0; y < 2; ++y ) {
			for ( uint32_t x = 0; x < 3; ++x ) {
				image.SetColor ( x, y, RGBA ( 9, 9, 9, 255 ));
			}
		}
		// Overwrites just the final pixel, so for the alpha of 254 a scan that stopped one pixel
		// early, or skipped the odd one in a row, would wrongly answer true.
		image.SetColor ( 2, 1, c.mLastColor );
		EXPECT_EQ ( image.IsOpaque (), c.mOpaque );
	}
	EXPECT_FALSE ( VEXOImage ().IsOpaque ());
}

TEST_F ( ImageTest, SizesAboveTheLimitAreRefused ) {
	VEXOImage image;
	// One pixel above the limit in a single direction is enough. The other side is 1, so the
	// refusal concerns the dimension and not the memory needed.
	EXPECT_FALSE ( image.Init ( VEXOImage::MAX_DIMENSION + 1, 1, TQColor::COLOR_FMT_A_8, TQColor::PIXEL_FMT_TRUECOLOR ));
	EXPECT_FALSE ( image.IsOK ());
	EXPECT_EQ ( image.GetWidth (), 0u );
}

TEST_F ( ImageTest, PowersOfTwo ) {
	// Zero stays zero, exact powers stay as they are and others go up to the next: 300 becomes 512
	// and 513 becomes 1024.
	const uint32_t cases [][ 2 ] = { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 4 }, { 300, 512 }, { 512, 512 }, { 513, 1024 } };
	for ( const auto& c : cases ) {
		EXPECT_EQ ( VEXOImage::GetMinPowerOfTwo ( c [ 0 ]), c [ 1 ]) << c [ 0 ];
	}
	VEXOImage image;
	// A height of 1 counts as a power of two, and both sides have to pass: 8 by 3 fails below. The
	// second Init also shows that an image can be initialised again in place.
	image.Init ( 8, 1, TQColor::COLOR_FMT_A_8, TQColor::PIXEL_FMT_TRUECOLOR );
	EXPECT_TRUE ( image.IsPow2 ());
	image.Init ( 8, 3, TQColor::COLOR_FMT_A_8, TQColor::PIXEL_FMT_TRUECOLOR );
	EXPECT_FALSE ( image.IsPow2 ());
}

TEST_F ( ImageTest, BorrowedBitmapIsUsedInPlaceAndNeverFreed ) {
	uint8_t pixels [ 2 * 2 * 4 ] = {};
	{
		// The inner scope destroys the image before the array is read. The array is on the stack,
		// so an image that tried to free it would fail right here.
		VEXOImage image;
		image.Init ( pixels, 2, 2, TQColor::COLOR_FMT_RGBA_8888 );
		image.SetColor ( 1, 0, RGBA ( 1, 2, 3, 4 ));
	}
	// Pixel ( 1, 0 ) starts at byte 4 of the array, red first, and its alpha is byte 7.
	EXPECT_EQ ( pixels [ 4 ], 1 );
	EXPECT_EQ ( pixels [ 7 ], 4 );

	VEXOImage copy;
	// The cast to a const pointer picks the overload that copies. Without it the call would
	// resolve to the one above, which draws straight into the caller's memory, and the pointers
	// compared next would be equal.
	ASSERT_TRUE ( copy.Init ( static_cast < const void* >( pixels ), 2, 2, TQColor::COLOR_FMT_RGBA_8888 ));
	EXPECT_NE ( copy.GetBitmap (), static_cast < void* >( pixels ));
	EXPECT_EQ ( copy.GetColor ( 1, 0 ), RGBA ( 1, 2, 3, 4 ));
}

//================================================================//
// PNG reading
//================================================================//

TEST_F ( ImageTest, RgbaPngLoadsWithEachTransform ) {
	// The gradient gives pixel ( x, y ) the colour ( x, y, x + y, 255 - x ), so ( 2, 4 ) is ( 2,
	// 4, 6, 253 ). Expected values in later tests follow the same rule.
	std::vector < uint8_t > file = ImageFileWriter::GradientPng ( 3, 5 );
	VEXOImage image;

	ASSERT_TRUE ( this->LoadBytes ( image, file ));
	EXPECT_EQ ( image.GetPixelFormat (), ( uint32_t )TQColor::PIXEL_FMT_TRUECOLOR );
	EXPECT_EQ ( image.GetColorFormat (), ( uint32_t )TQColor::COLOR_FMT_RGBA_8888 );
	EXPECT_EQ ( image.GetWidth (), 3u );
	EXPECT_EQ ( image.GetHeight (), 5u );
	EXPECT_EQ ( image.GetColor ( 2, 4 ), RGBA ( 2, 4, 6, 253 ));

	// Rounds 3 by 5 up to 4 by 8 by padding, not scaling: the source stays in the top left corner
	// with its pixels unchanged, and the added column and rows read zero.
	ASSERT_TRUE ( this->LoadBytes ( image, file, VEXOImage::POW_TWO ));
	EXPECT_EQ ( image.GetWidth (), 4u );
	EXPECT_EQ ( image.GetHeight (), 8u );
	EXPECT_EQ ( image.GetColor ( 2, 4 ), RGBA ( 2, 4, 6, 253 ));
	EXPECT_EQ ( image.GetColor ( 3, 0 ), 0u );
	EXPECT_EQ ( image.GetColor ( 0, 5 ), 0u );

	ASSERT_TRUE ( this->LoadBytes ( image, file, VEXOImage::QUANTIZE ));
	EXPECT_EQ ( image.GetColorFormat (), ( uint32_t )TQColor::COLOR_FMT_RGBA_4444 );
	EXPECT_EQ ( image.GetColor ( 2, 4 ), Stored ( RGBA ( 2, 4, 6, 253 ), TQColor::COLOR_FMT_RGBA_4444 ));

	ASSERT_TRUE ( this->LoadBytes ( image, file, VEXOImage::PREMULTIPLY_ALPHA ));
	// Each colour channel is multiplied by alpha and shifted down by 8, giving ( 1, 3, 5 ) here,
	// while alpha keeps its 253.
	EXPECT_EQ ( image.GetColor ( 2, 4 ), RGBA (( 2 * 253 ) >> 8, ( 4 * 253 ) >> 8, ( 6 * 253 ) >> 8, 253 ));

	// The file is already truecolour, so asking for truecolour must leave the colours as they
	// were.
	ASSERT_TRUE ( this->LoadBytes ( image, file, VEXOImage::TRUECOLOR ));
	EXPECT_EQ ( image.GetColor ( 1, 1 ), RGBA ( 1, 1, 2, 254 ));
}

TEST_F ( ImageTest, InterlacedPngDecodesLikeThePlainOne ) {
	VEXOImage plain;
	VEXOImage interlaced;
	for ( uint32_t transform : { 0u, ( uint32_t )VEXOImage::QUANTIZE }) {
		// Neither 13 nor 11 is a multiple of the 8 pixel interlace block, so the passes end in
		// partial blocks at the right and bottom edges.
		ASSERT_TRUE ( this->LoadBytes ( plain, ImageFileWriter::GradientPng ( 13, 11 ), transform ));
		ASSERT_TRUE ( this->LoadBytes ( interlaced, ImageFileWriter::GradientPng ( 13, 11, true ), transform ));
		// Has to be fatal: memcmp below reads the plain image's size from both bitmaps and would
		// run past a smaller one.
		ASSERT_EQ ( plain.GetBitmapSize (), interlaced.GetBitmapSize ());
		EXPECT_EQ ( memcmp ( plain.GetBitmap (), interlaced.GetBitmap (), plain.GetBitmapSize ()), 0 ) << transform;
	}
}

TEST_F ( ImageTest, RgbAndGreyPngsPickTheirFormats ) {
	ImageFileWriter::Png rgb;
	rgb.mWidth = 2;
	rgb.mHeight = 1;
	rgb.mColorType = PNG_COLOR_TYPE_RGB;
	// The second pixel is pure blue, which tells channel order apart: it reads 0xFF0000 in RGB
	// 888, where blue is highest, but 0x001F in RGB 565, where blue is lowest.
	rgb.mPixels = { 255, 0, 0, 0, 0, 255 };

	ImageFileWriter::Png grey;
	grey.mWidth = 2;
	grey.mHeight = 1;
	grey.mColorType = PNG_COLOR_TYPE_GRAY;
	grey.mPixels = { 7, 200 };

	ImageFileWriter::Png grey16 = grey;
	grey16.mBitDepth = 16;
	// The samples are 0x1234 and 0xABCD. Loading keeps the high byte of each, so the second pixel
	// is expected as 0xAB.
	grey16.mPixels = { 0x34, 0x12, 0xCD, 0xAB };	// little-endian samples

	ImageFileWriter::Png grey2 = grey;
	grey2.mBitDepth = 2;
	grey2.mPixels = { 3, 1 };						// unpacked, not rescaled

	struct Case { const ImageFileWriter::Png* mSpec; uint32_t mTransform; uint32_t mFormat; uint32_t mPixel1; };
	// Grey files load as A 8 at every depth tried, and quantizing leaves them so, while RGB drops
	// to 565.
	const Case cases [] = {
		{ &rgb,		0,						TQColor::COLOR_FMT_RGB_888,	0xFF0000 },
		{ &rgb,		VEXOImage::QUANTIZE,	TQColor::COLOR_FMT_RGB_565,	0x001F },
		{ &grey,	0,						TQColor::COLOR_FMT_A_8,		200 },
		{ &grey,	VEXOImage::QUANTIZE,	TQColor::COLOR_FMT_A_8,		200 },
		{ &grey16,	0,						TQColor::COLOR_FMT_A_8,		0xAB },
		{ &grey2,	0,						TQColor::COLOR_FMT_A_8,		1 },
	};
	for ( const Case& c : cases ) {
		SCOPED_TRACE ( c.mFormat );
		VEXOImage image;
		ASSERT_TRUE ( this->LoadBytes ( image, ImageFileWriter::EncodePng ( *c.mSpec ), c.mTransform ));
		EXPECT_EQ ( image.GetColorFormat (), c.mFormat );
		EXPECT_EQ ( image.GetPixel ( 1, 0 ), c.mPixel1 );
	}
}

TEST_F ( ImageTest, PalettePngsUnpackEveryBitDepth ) {
	struct Case { int mBitDepth; uint32_t mColors; uint32_t mPixelFmt; };
	// The number of colours, not the depth of the file, decides how indices are held: 16 colours
	// stored at 8 bits still load as four-bit pixels, and 100 colours need eight.
	const Case cases [] = {
		{ 1, 2, TQColor::PIXEL_FMT_INDEX_4 },
		{ 2, 4, TQColor::PIXEL_FMT_INDEX_4 },
		{ 4, 16, TQColor::PIXEL_FMT_INDEX_4 },
		{ 8, 16, TQColor::PIXEL_FMT_INDEX_4 },
		{ 8, 100, TQColor::PIXEL_FMT_INDEX_8 },
	};
	for ( const Case& c : cases ) {
		for ( bool interlace : { false, true }) {
			SCOPED_TRACE ( c.mBitDepth * 10 + interlace );
			ImageFileWriter::Png spec = PalettePng ( 7, 3, c.mBitDepth, c.mColors );
			spec.mInterlace = interlace;
			VEXOImage image;
			ASSERT_TRUE ( this->LoadBytes ( image, ImageFileWriter::EncodePng ( spec )));
			EXPECT_EQ ( image.GetPixelFormat (), c.mPixelFmt );
			// These palettes carry no transparency, so the palette format has no alpha and each
			// colour below is expected with alpha 255.
			EXPECT_EQ ( image.GetColorFormat (), ( uint32_t )TQColor::COLOR_FMT_RGB_888 );
			for ( uint32_t i = 0; i < 21; ++i ) {
				uint32_t index = spec.mPixels [ i ];
				ASSERT_EQ ( image.GetPixel ( i % 7, i / 7 ), index ) << i;
				// With 100 colours, pixel 4 has index 28 and must read red 280 & 0xFF = 24, green
				// 172 and blue 28.
				ASSERT_EQ ( image.GetColor ( i % 7, i / 7 ), RGBA (( index * 10 ) & 0xFF, 200 - index, index, 255 )) << i;
			}
		}
	}
}

TEST_F ( ImageTest, PalettePngWithTransparencyAndTransforms ) {
	ImageFileWriter::Png spec = PalettePng ( 4, 2, 4, 16 );
	// Alphas for the first two palette entries. PNG treats the entries beyond this list as fully
	// opaque, which is why entry 2 is expected with 255.
	spec.mTrans = { 0, 128 };
	std::vector < uint8_t > file = ImageFileWriter::EncodePng ( spec );

	VEXOImage image;
	ASSERT_TRUE ( this->LoadBytes ( image, file, VEXOImage::PREMULTIPLY_ALPHA ));
	EXPECT_EQ ( image.GetPixelFormat (), ( uint32_t )TQColor::PIXEL_FMT_INDEX_4 );
	EXPECT_EQ ( image.GetColorFormat (), ( uint32_t )TQColor::COLOR_FMT_RGBA_8888 );
	// Premultiplying an indexed image changes its palette and leaves the indices alone. Entry 1, (
	// 10, 199, 1 ) at alpha 128, becomes ( 5, 99, 0 ).
	EXPECT_EQ ( image.GetPaletteColor ( 1 ), RGBA (( 10 * 128 ) >> 8, ( 199 * 128 ) >> 8, ( 1 * 128 ) >> 8, 128 ));
	// Full alpha is not a special case: multiplying by 255 and shifting by 8 still lowers each
	// nonzero channel by one, from ( 20, 198, 2 ) to ( 19, 197, 1 ).
	EXPECT_EQ ( image.GetPaletteColor ( 2 ), RGBA (( 20 * 255 ) >> 8, ( 198 * 255 ) >> 8, ( 2 * 255 ) >> 8, 255 ));

	ASSERT_TRUE ( this->LoadBytes ( image, file, VEXOImage::TRUECOLOR ));
	EXPECT_EQ ( image.GetPixelFormat (), ( uint32_t )TQColor::PIXEL_FMT_TRUECOLOR );
	EXPECT_EQ ( image.GetColorFormat (), ( uint32_t )TQColor::COLOR_FMT_RGBA_8888 );
	// Pixel 5 of a 4 pixel wide image is ( 1, 1 ). Its index is 4, so the expected colour is ( 40,
	// 196, 4 ) with full alpha.
	uint32_t index = spec.mPixels [ 5 ];
	EXPECT_EQ ( image.GetColor ( 1, 1 ), RGBA ( index * 10, 200 - index, index, index == 0 ? 0 : index == 1 ? 128 : 255 ));

	spec.mTrans.clear ();
	// Without transparency the expanded palette has no alpha, so quantizing it gives 565 and not
	// 4444. Both flags apply to one load, the palette being expanded first.
	ASSERT_TRUE ( this->LoadBytes ( image, ImageFileWriter::EncodePng ( spec ), VEXOImage::TRUECOLOR | VEXOImage::QUANTIZE ));
	EXPECT_EQ ( image.GetColorFormat (), ( uint32_t )TQColor::COLOR_FMT_RGB_565 );
}

// Grey with alpha widens to RGBA, then takes the transforms RGBA takes.
TEST_F ( ImageTest, GreyWithAlphaPngsLoadAsRgba ) {
	ImageFileWriter::Png greyAlpha;
	greyAlpha.mWidth = 2;
	greyAlpha.mHeight = 1;
	greyAlpha.mColorType = PNG_COLOR_TYPE_GRAY_ALPHA;
	// Grey and alpha alternate, so the two pixels are grey 10 at alpha 200 and grey 255 at alpha
	// 128.
	greyAlpha.mPixels = { 10, 200, 255, 128 };

	ImageFileWriter::Png interlaced = greyAlpha;
	interlaced.mInterlace = true;

	ImageFileWriter::Png deep = greyAlpha;
	deep.mBitDepth = 16;
	// The high bytes repeat the eight-bit values above while the low bytes differ, 0x8034 for the
	// last alpha. A loader that kept the low byte would show 0x34 in place of 128.
	deep.mPixels = { 0x00, 10, 0x00, 200, 0xFF, 255, 0x34, 128 };	// little-endian samples

	struct Case { const ImageFileWriter::Png* mSpec; uint32_t mTransform; uint32_t mFormat; uint32_t mColor1; };
	const Case cases [] = {
		{ &greyAlpha,	0,								TQColor::COLOR_FMT_RGBA_8888,	RGBA ( 255, 255, 255, 128 ) },
		{ &interlaced,	0,								TQColor::COLOR_FMT_RGBA_8888,	RGBA ( 255, 255, 255, 128 ) },
		{ &deep,		0,								TQColor::COLOR_FMT_RGBA_8888,	RGBA ( 255, 255, 255, 128 ) },
		{ &greyAlpha,	VEXOImage::QUANTIZE,			TQColor::COLOR_FMT_RGBA_4444,	Stored ( RGBA ( 255, 255, 255, 128 ), TQColor::COLOR_FMT_RGBA_4444 ) },
		{ &interlaced,	VEXOImage::QUANTIZE,			TQColor::COLOR_FMT_RGBA_4444,	Stored ( RGBA ( 255, 255, 255, 128 ), TQColor::COLOR_FMT_RGBA_4444 ) },
		{ &greyAlpha,	VEXOImage::PREMULTIPLY_ALPHA,	TQColor::COLOR_FMT_RGBA_8888,	RGBA ( 127, 127, 127, 128 ) },
	};
	for ( const Case& c : cases ) {
		SCOPED_TRACE ( c.mTransform * 100 + c.mSpec->mBitDepth + c.mSpec->mInterlace );
		VEXOImage image;
		ASSERT_TRUE ( this->LoadBytes ( image, ImageFileWriter::EncodePng ( *c.mSpec ), c.mTransform ));
		EXPECT_EQ ( image.GetPixelFormat (), ( uint32_t )TQColor::PIXEL_FMT_TRUECOLOR );
		EXPECT_EQ ( image.GetColorFormat (), c.mFormat );
		EXPECT_EQ ( image.GetColor ( 1, 0 ), c.mColor1 );
	}

	VEXOImage padded;
	// Both sides, 2 and 1, are powers of two already, so the transform has nothing to add and the
	// first pixel must come through whole.
	ASSERT_TRUE ( this->LoadBytes ( padded, ImageFileWriter::EncodePng ( greyAlpha ), VEXOImage::POW_TWO ));
	EXPECT_EQ ( padded.GetColor ( 0, 0 ), RGBA ( 10, 10, 10, 200 ));
	// Covers all the loads above at once: widening grey to RGBA is ordinary work and must not log
	// anything.
	EXPECT_EQ ( this->TakeLog (), "" );
}

// A file the engine recognises but will not load says why.
TEST_F ( ImageTest, RefusedImageFilesLogWhy ) {
	VEXOImage image;
	// Four components per pixel make the encoded file CMYK. The 4 in the expected message is
	// libjpeg's number for that colour space, not the component count.
	std::vector < uint8_t > cmyk ( 8 * 8 * 4, 100 );
	EXPECT_FALSE ( this->LoadBytes ( image, ImageFileWriter::EncodeJpeg ( 8, 8, 4, cmyk )));
	EXPECT_FALSE ( image.IsOK ());
	EXPECT_NE ( this->TakeLog ().find ( "JPEG: colour space 4 is neither grey nor RGB" ), std::string::npos );
}

TEST_F ( ImageTest, UnsupportedDataLoadsNothingSilently ) {
	// None of these is recognised as an image, so they fail without a log line, unlike the CMYK
	// file above, which is recognised and then refused.
	const std::vector < uint8_t > inputs [] = {
		{ 'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0 },
		{ 0xFF, 0xD8, 0xFF, 0xDB, 0, 0 },		// not an APPn marker
		{},
	};
	for ( const auto& bytes : inputs ) {
		VEXOImage image;
		EXPECT_FALSE ( this->LoadBytes ( image, bytes ));
		EXPECT_FALSE ( image.IsOK ());
		EXPECT_EQ ( image.GetPixelFormat (), VEXOImage::PIXEL_FMT_UNSET );
	}
	EXPECT_EQ ( this->TakeLog (), "" );
}

TEST_F ( ImageTest, CorruptAndTruncatedPngsLeaveTheImageClearedAndLog ) {
	std::vector < uint8_t > file = ImageFileWriter::GradientPng ( 16, 16 );
	std::vector < std::vector < uint8_t >> inputs;
	// The cuts fall after the 8 byte signature, inside the header chunk, right after it at 33,
	// halfway, and 13 bytes from the end. The last removes the 12 byte end chunk and one byte of
	// the chunk before it.
	for ( size_t length : { ( size_t )8, ( size_t )20, ( size_t )33, file.size () / 2, file.size () - 13 }) {
		inputs.emplace_back ( file.begin (), file.begin () + length );
	}
	std::vector < uint8_t > badCrc = file;
	// The CRC starts at byte 29: 8 of signature, 4 of length, 4 of type and 13 of header data come
	// before it.
	badCrc [ 29 ] ^= 0xFF;			// the header chunk's CRC
	inputs.push_back ( badCrc );
	std::vector < uint8_t > badData = file;
	// Leaves the signature and the header chunk intact, so the size is read normally and the
	// failure comes later, once the image may already have storage.
	for ( size_t i = 45; i < badData.size () - 20; ++i ) badData [ i ] = ( uint8_t )( i * 31 );
	inputs.push_back ( badData );

	for ( const auto& bytes : inputs ) {
		SCOPED_TRACE ( bytes.size ());
		VEXOImage image;
		// Starts from a valid image so that the checks below show a failed load discards the old
		// contents, and does not merely leave a new image empty.
		image.Init ( 2, 2, TQColor::COLOR_FMT_A_8, TQColor::PIXEL_FMT_TRUECOLOR );
		EXPECT_FALSE ( this->LoadBytes ( image, bytes ));
		EXPECT_FALSE ( image.IsOK ());
		EXPECT_EQ ( image.GetWidth (), 0u );
		EXPECT_EQ ( image.GetColorFormat (), VEXOImage::COLOR_FMT_UNSET );
		// An image loaded from a stream has no file name, so the log line calls it 'stream'.
		EXPECT_NE ( this->TakeLog ().find ( "IMAGE: couldn't load image: 'stream': PNG: " ), std::string::npos );
	}
}

TEST_F ( ImageTest, HeaderSizesAboveTheLimitAreRefusedBeforeAllocating ) {
	ImageFileWriter::Png wide;
	wide.mWidth = VEXOImage::MAX_DIMENSION + 1;
	wide.mHeight = 1;
	wide.mColorType = PNG_COLOR_TYPE_GRAY;
	// One grey byte per pixel, all zero. The file is honest about its size, so the limit is the
	// one thing wrong with it.
	wide.mPixels.resize ( wide.mWidth );
	VEXOImage image;
	EXPECT_FALSE ( this->LoadBytes ( image, ImageFileWriter::EncodePng ( wide )));
	EXPECT_NE ( this->TakeLog ().find ( "16385 x 1 pixels exceeds the limit" ), std::string::npos );

	// A JPEG whose frame header claims 60000 x 60000.
	std::vector < uint8_t > jpeg = ImageFileWriter::SolidJpeg ( 8, 8, 3, 10, 20, 30 );
	// 0xC0 marks the frame header of a baseline JPEG; the progressive file further down uses 0xC2.
	// Only the claimed size changes, so the file itself stays tiny.
	ClaimJpegSize ( jpeg, 0xC0, 60000 );
	EXPECT_FALSE ( this->LoadBytes ( image, jpeg ));
	EXPECT_NE ( this->TakeLog ().find ( "JPEG: 60000 x 60000 pixels exceeds the limit" ), std::string::npos );

	// A progressive JPEG claiming 12000 x 12000: within the size limit, but
	// its coefficients alone would take 432 MB.
	std::vector < uint8_t > pixels ( 8 * 8 * 3, 50 );
	std::vector < uint8_t > progressive = ImageFileWriter::EncodeJpeg ( 8, 8, 3, pixels, true );
	// With chroma halved in both directions, 144 million pixels need 1.5 samples each at 2 bytes,
	// which gives the 432 MB. A progressive file has to hold its coefficients until all scans are
	// read, so this meets the decoder's memory limit instead of the size limit.
	ClaimJpegSize ( progressive, 0xC2, 12000 );
	EXPECT_FALSE ( this->LoadBytes ( image, progressive ));
	EXPECT_FALSE ( image.IsOK ());
	EXPECT_NE ( this->TakeLog ().find ( "JPEG: decoding needs more than the 256 MB the decoder may use" ), std::string::npos );
}

// The largest single read a decoder asks its stream for: libpng reads a
// chunk it keeps into a buffer of the chunk's length at once.
class ReadSizeStream : public TQByteStream {
public:
	// Counts bytes asked for, not bytes delivered, and is kept across all reads of one stream.
	uint32_t mLargestRead = 0;

	uint32_t ReadBytes ( void* buffer, uint32_t size ) override {
		// Recorded before the read, since near the end of the data the base class can return far
		// less than was requested. The size of the request is what reveals a buffer allocated for
		// a whole chunk.
		this->mLargestRead = std::max ( this->mLargestRead, size );
		return TQByteStream::ReadBytes ( buffer, size );
	}
};

// An ancillary chunk whose header claims 2 GB, after the header chunk of a
// valid image: refused at the end of the data, in memory of the file's size.
TEST_F ( ImageTest, HugeAncillaryChunksAreSkippedNotBuffered ) {
	const std::vector < uint8_t > file = ImageFileWriter::GradientPng ( 1, 1 );
	// The 8 byte signature and the header chunk: 4 of length, 4 of type, 13 of data and 4 of CRC.
	const size_t afterHeader = 8 + 25;
	for ( const char* type : { "tEXt", "zTXt", "iTXt", "iCCP", "sPLT", "pCAL", "eXIf", "juNk" }) {
		SCOPED_TRACE ( type );
		std::vector < uint8_t > bytes ( file.begin (), file.begin () + afterHeader );
		// The length field, high byte first: 0x7FFFFFFF, the largest a PNG chunk may claim.
		bytes.insert ( bytes.end (), { 0x7F, 0xFF, 0xFF, 0xFF });
		// Exactly the four letters, without the string's terminator. The lowercase first letter
		// marks a chunk as ancillary, including the made-up last one, so a decoder may skip it.
		bytes.insert ( bytes.end (), type, type + 4 );
		// A keyword and its terminator open the chunk's data, the form in which several of these
		// types begin.
		bytes.insert ( bytes.end (), { 'k', 'e', 'y', 0 });
		// The rest of the valid file follows but falls within the claimed length, so it is
		// consumed as chunk data. The image data is then not found before the stream ends.
		bytes.insert ( bytes.end (), file.begin () + afterHeader, file.end ());

		ReadSizeStream stream;
		stream.SetBuffer ( bytes.data (), ( uint32_t )bytes.size ());
		VEXOImage image;
		EXPECT_FALSE ( image.Load ( stream, 0 ));
		// Skipping in pieces keeps each request small. Reading the chunk whole would show here as
		// a single request of about 2 GB.
		EXPECT_LE ( stream.mLargestRead, 65536u );
		EXPECT_NE ( this->TakeLog ().find ( "PNG: unexpected end of file" ), std::string::npos );
	}
}

//================================================================//
// JPEG reading
//================================================================//

TEST_F ( ImageTest, JpegsLoadAsRgbOrGrey ) {
	VEXOImage image;
	ASSERT_TRUE ( this->LoadBytes ( image, ImageFileWriter::SolidJpeg ( 5, 3, 3, 200, 100, 50 )));
	EXPECT_EQ ( image.GetColorFormat (), ( uint32_t )TQColor::COLOR_FMT_RGB_888 );
	EXPECT_EQ ( image.GetWidth (), 5u );
	uint32_t color = image.GetColor ( 4, 2 );
	// JPEG is lossy even for a solid colour, so channels are compared within a few steps instead
	// of exactly.
	EXPECT_NEAR (( int )( color & 0xFF ), 200, 3 );
	EXPECT_NEAR (( int )(( color >> 8 ) & 0xFF ), 100, 3 );
	EXPECT_NEAR (( int )(( color >> 16 ) & 0xFF ), 50, 3 );

	ASSERT_TRUE ( this->LoadBytes ( image, ImageFileWriter::SolidJpeg ( 5, 3, 3, 200, 100, 50 ), VEXOImage::QUANTIZE | VEXOImage::POW_TWO ));
	EXPECT_EQ ( image.GetColorFormat (), ( uint32_t )TQColor::COLOR_FMT_RGB_565 );
	EXPECT_EQ ( image.GetWidth (), 8u );
	EXPECT_EQ ( image.GetHeight (), 4u );
	// Column 5 is the first one added when 5 by 3 is padded to 8 by 4, so it is zero, whereas ( 4,
	// 2 ) below is the last pixel of the picture itself.
	EXPECT_EQ ( image.GetPixel ( 5, 0 ), 0u );
	EXPECT_NE ( image.GetPixel ( 4, 2 ), 0u );

	ASSERT_TRUE ( this->LoadBytes ( image, ImageFileWriter::SolidJpeg ( 4, 4, 1, 90, 0, 0 ), VEXOImage::QUANTIZE ));
	EXPECT_EQ ( image.GetColorFormat (), ( uint32_t )TQColor::COLOR_FMT_A_8 );
	EXPECT_NEAR (( int )image.GetPixel ( 3, 3 ), 90, 2 );
}

TEST_F ( ImageTest, TruncatedJpegEndsWithBlankRowsAndCorruptOneIsCleared ) {
	std::vector < uint8_t > pixels ( 64 * 64 * 3 );
	// A pattern that changes from byte to byte gives the file enough coded data for half of it to
	// end in the middle of the picture.
	for ( size_t i = 0; i < pixels.size (); ++i ) pixels [ i ] = ( uint8_t )( i * 13 );
	for ( bool progressive : { false, true }) {
		std::vector < uint8_t > file = ImageFileWriter::EncodeJpeg ( 64, 64, 3, pixels, progressive );
		// The second length drops just the two bytes of the end-of-image marker. Either way the
		// frame header is complete, so the load is expected to succeed at full size.
		for ( size_t length : { file.size () / 2, file.size () - 2 }) {
			SCOPED_TRACE ( length );
			std::vector < uint8_t > cut ( file.begin (), file.begin () + length );
			cut.shrink_to_fit ();	// any read past the end is caught
			VEXOImage image;
			EXPECT_TRUE ( this->LoadBytes ( image, cut ));
			EXPECT_EQ ( image.GetWidth (), 64u );
		}
	}
	// Discards whatever the truncated files logged, so that the search at the end of the test can
	// match the header failure alone.
	this->TakeLog ();

	// Cut inside the header: no frame, so a fatal error.
	std::vector < uint8_t > file = ImageFileWriter::SolidJpeg ( 8, 8, 3, 1, 2, 3 );
	std::vector < uint8_t > header ( file.begin (), file.begin () + 30 );
	VEXOImage image;
	EXPECT_FALSE ( this->LoadBytes ( image, header ));
	EXPECT_FALSE ( image.IsOK ());
	EXPECT_NE ( this->TakeLog ().find ( "IMAGE: couldn't load image: 'stream': JPEG: " ), std::string::npos );
}

//================================================================//
// PNG writing
//================================================================//

TEST_F ( ImageTest, PngRoundTripsEveryFormat ) {
	struct Case { uint32_t mPixelFmt; uint32_t mColorFmt; uint32_t mReadFmt; };
	// The last column is the format after reading back. PNG has no 16-bit packed colours, so 565
	// widens to RGB 888, while 5551 and 4444 widen to RGBA 8888. Both indexed cases come back as
	// RGBA 8888, even the one whose palette had no alpha.
	const Case cases [] = {
		{ TQColor::PIXEL_FMT_TRUECOLOR,	TQColor::COLOR_FMT_A_8,			TQColor::COLOR_FMT_A_8 },
		{ TQColor::PIXEL_FMT_TRUECOLOR,	TQColor::COLOR_FMT_RGB_888,		TQColor::COLOR_FMT_RGB_888 },
		{ TQColor::PIXEL_FMT_TRUECOLOR,	TQColor::COLOR_FMT_RGBA_8888,	TQColor::COLOR_FMT_RGBA_8888 },
		{ TQColor::PIXEL_FMT_TRUECOLOR,	TQColor::COLOR_FMT_RGB_565,		TQColor::COLOR_FMT_RGB_888 },
		{ TQColor::PIXEL_FMT_TRUECOLOR,	TQColor::COLOR_FMT_RGBA_5551,	TQColor::COLOR_FMT_RGBA_8888 },
		{ TQColor::PIXEL_FMT_TRUECOLOR,	TQColor::COLOR_FMT_RGBA_4444,	TQColor::COLOR_FMT_RGBA_8888 },
		{ TQColor::PIXEL_FMT_INDEX_4,	TQColor::COLOR_FMT_RGBA_8888,	TQColor::COLOR_FMT_RGBA_8888 },
		{ TQColor::PIXEL_FMT_INDEX_8,	TQColor::COLOR_FMT_RGB_888,		TQColor::COLOR_FMT_RGBA_8888 },
	};
	for ( const Case& c : cases ) {
		SCOPED_TRACE ( c.mPixelFmt * 10 + c.mColorFmt );
		VEXOImage image;
		ASSERT_TRUE ( image.Init ( 5, 3, c.mColorFmt, c.mPixelFmt ));
		for ( uint32_t i = 0; i < 16; ++i ) {
			image.SetPaletteColor ( i, RGBA ( i * 16, 255 - i * 16, 128, 255 ));
		}
		for ( uint32_t y = 0; y < 3; ++y ) {
			for ( uint32_t x = 0; x < 5; ++x ) {
				// Both setters are called for every case. On an indexed image SetColor does
				// nothing, so the index stays; on a truecolour one it replaces what SetPixel
				// stored. The indices run from 0 to 14 and so stay within the 16 palette entries
				// set above.
				image.SetPixel ( x, y, x + y * 5 );
				image.SetColor ( x, y, RGBA ( x * 60, y * 120, 200, 255 - x * 50 ));
			}
		}
		VEXOImage loaded;
		ASSERT_TRUE ( this->LoadBytes ( loaded, this->WritePng ( image )));
		EXPECT_EQ ( loaded.GetColorFormat (), c.mReadFmt );
		for ( uint32_t y = 0; y < 3; ++y ) {
			for ( uint32_t x = 0; x < 5; ++x ) {
				// Compared with what the source image holds, not with the colour passed to it, so
				// precision lost when storing is not counted against the PNG.
				ASSERT_EQ ( loaded.GetColor ( x, y ), image.GetColor ( x, y )) << x << "," << y;
			}
		}
	}
}

// Noise does not compress, so the file outgrows both failing targets.
TEST_F ( ImageTest, AFailedWritePNGLeavesTheOldFileAndAnswersFalse ) {
	VXHGfxImageContextInit ();
	ASSERT_TRUE ( this->RunLua ( "image = VEXOImage.new (); image:init ( 1800, 1800 )" ));
	// The pointer refers to the object held by the Lua global, so the pixels filled in here are
	// the ones the script's writePNG encodes.
	VEXOImage* image = this->Global < VEXOImage >( "image" );
	ASSERT_NE ( image, nullptr );
	std::vector < uint8_t > noise = ZipTestWriter::Noise ( image->GetBitmapSize (), 9 );
	memcpy ( image->GetBitmap (), noise.data (), noise.size ());
	// Runs once for each failing target. The callback reports whether the script was told the
	// write succeeded, and checks the log itself because the expected text contains the path.
	FailingTargets::Run ([ this ]( const std::string& path ) {
		std::string script = "written = image:writePNG ( '" + path + "' )";
		EXPECT_TRUE ( this->RunLua ( script.c_str ()));
		std::string log = this->TakeLog ();
		EXPECT_NE ( log.find ( "Couldn't write file '" + path + "': the write failed" ), std::string::npos ) << log;
		// One failure, one line: the encoder that met the failed stream is silent.
		EXPECT_EQ ( log.find ( "IMAGE:" ), std::string::npos ) << log;
		return this->Eval ( "written" ) == "true";
	});
	// A writer that cannot start gives its reason too.
	ScratchDir dir;
	ASSERT_TRUE ( ScratchDir::WriteFile ( dir / "kept.png", "kept" ));
	chmod (( dir / "kept.png" ).c_str (), 0444 );
	// The slash binds tighter than the plus, so the path is joined first and then placed between
	// the quotes of the script.
	EXPECT_TRUE ( this->RunLua (( "written = image:writePNG ( '" + dir / "kept.png" + "' )" ).c_str ()));
	EXPECT_EQ ( this->Eval ( "written" ), "false" );
	EXPECT_NE ( this->TakeLog ().find ( "Couldn't write file '" + dir / "kept.png" + "': the file is read-only" ), std::string::npos );
}

TEST_F ( ImageTest, WritingAnEmptyImageIsRefused ) {
	VEXOImage image;
	TQMemStream stream;
	EXPECT_FALSE ( image.WritePNG ( stream ));
	// The refusal has to come before any output: not even a PNG signature may reach the stream.
	EXPECT_EQ ( stream.GetLength (), 0u );
	EXPECT_NE ( this->TakeLog ().find ( "IMAGE: couldn't write PNG: the image is empty" ), std::string::npos );
}

//================================================================//
// editing
//================================================================//

TEST_F ( ImageTest, CopyBitsClipsBothImages ) {
	VEXOImage source;
	this->MakeTestCard ( source, 4, 4 );
	VEXOImage dest;
	dest.Init ( 4, 4, TQColor::COLOR_FMT_RGBA_8888, TQColor::PIXEL_FMT_TRUECOLOR );

	// Source column 0 then lands at 3, the last column of dest, so a single column remains. Of the
	// 10 rows asked for, the three from row 1 down fit.
	dest.CopyBits ( source, -1, 0, 2, 1, 4, 10 );	// source column -1 would land at 2
	EXPECT_EQ ( dest.GetColor ( 2, 1 ), 0u );
	EXPECT_EQ ( dest.GetColor ( 3, 1 ), source.GetColor ( 0, 0 ));
	EXPECT_EQ ( dest.GetColor ( 3, 3 ), source.GetColor ( 0, 2 ));

	VEXOImage other;
	other.Init ( 4, 4, TQColor::COLOR_FMT_RGB_888, TQColor::PIXEL_FMT_TRUECOLOR );
	other.CopyBits ( source, 0, 0, 0, 0, 4, 4 );		// other formats: nothing
	// RGB 888 has no alpha and reads back as opaque, so untouched black pixels show 255 there
	// instead of a colour of zero.
	EXPECT_EQ ( other.GetColor ( 1, 1 ), RGBA ( 0, 0, 0, 255 ));

	// Rows 0 to 2 move to rows 1 to 3 of the same image. Copying from the top would overwrite row
	// 1 before it was read and spread row 0 over everything, so row 3 must show the old row 2,
	// with green 32.
	source.CopyBits ( source, 0, 0, 0, 1, 4, 3 );		// overlapping, downward
	EXPECT_EQ ( source.GetColor ( 1, 3 ), RGBA ( 16, 32, 255, 255 ));
	EXPECT_EQ ( source.GetColor ( 1, 1 ), RGBA ( 16, 0, 255, 255 ));
}

TEST_F ( ImageTest, CopyRectScalesMirrorsAndClips ) {
	VEXOImage source;
	this->MakeTestCard ( source, 4, 4 );
	auto rect = [] ( int xMin, int yMin, int xMax, int yMax ) { TQIntRect r; r.Init ( xMin, yMin, xMax, yMax ); return r; };

	VEXOImage mirrored;
	mirrored.Init ( 4, 4, TQColor::COLOR_FMT_RGBA_8888, TQColor::PIXEL_FMT_TRUECOLOR );
	// The source's left edge is greater than its right one, which asks for a mirrored copy:
	// destination column x takes source column 3 - x.
	mirrored.CopyRect ( source, rect ( 4, 0, 0, 4 ), rect ( 0, 0, 4, 4 ), VEXOImage::FILTER_NEAREST );
	for ( uint32_t x = 0; x < 4; ++x ) {
		EXPECT_EQ ( mirrored.GetColor ( x, 2 ), source.GetColor ( 3 - x, 2 )) << x;
	}

	// Twice the size, from a source rectangle that starts outside the
	// image: only the part inside is copied, at the same scale.
	VEXOImage doubled;
	doubled.Init ( 8, 8, TQColor::COLOR_FMT_RGBA_8888, TQColor::PIXEL_FMT_TRUECOLOR );
	// Four source columns cover eight, so each becomes two. Columns -2 and -1 belong to
	// destination columns 0 to 3, which stay untouched, and column 0 begins at 4.
	doubled.CopyRect ( source, rect ( -2, 0, 2, 4 ), rect ( 0, 0, 8, 8 ), VEXOImage::FILTER_NEAREST );
	EXPECT_EQ ( doubled.GetColor ( 3, 0 ), 0u );
	EXPECT_EQ ( doubled.GetColor ( 4, 0 ), source.GetColor ( 0, 0 ));
	EXPECT_EQ ( doubled.GetColor ( 7, 7 ), source.GetColor ( 1, 3 ));

	// A destination partly outside: the inside part keeps its source pixels.
	VEXOImage shifted;
	shifted.Init ( 4, 4, TQColor::COLOR_FMT_RGBA_8888, TQColor::PIXEL_FMT_TRUECOLOR );
	// The eight-wide target doubles the source but begins at -4, so pixel 0 is the fifth one and
	// takes source column 4 / 2 = 2, and pixel 3 takes column 3.
	shifted.CopyRect ( source, rect ( 0, 0, 4, 4 ), rect ( -4, -4, 4, 4 ), VEXOImage::FILTER_NEAREST );
	EXPECT_EQ ( shifted.GetColor ( 0, 0 ), source.GetColor ( 2, 2 ));
	EXPECT_EQ ( shifted.GetColor ( 3, 3 ), source.GetColor ( 3, 3 ));

	// Same size and formats: an exact block copy.
	VEXOImage same;
	same.Init ( 4, 4, TQColor::COLOR_FMT_RGBA_8888, TQColor::PIXEL_FMT_TRUECOLOR );
	// The linear filter must have no effect at equal size, otherwise the neighbours would blend
	// into the values compared below.
	same.CopyRect ( source, rect ( 1, 1, 3, 3 ), rect ( 0, 0, 2, 2 ), VEXOImage::FILTER_LINEAR );
	EXPECT_EQ ( same.GetColor ( 1, 1 ), source.GetColor ( 2, 2 ));
	EXPECT_EQ ( same.GetColor ( 2, 2 ), 0u );
}

TEST_F ( ImageTest, ResizeBlendsLinearly ) {
	VEXOImage source;
	source.Init ( 2, 1, TQColor::COLOR_FMT_RGBA_8888, TQColor::PIXEL_FMT_TRUECOLOR );
	source.SetColor ( 0, 0, RGBA ( 0, 0, 0, 255 ));
	source.SetColor ( 1, 0, RGBA ( 200, 200, 200, 255 ));
	VEXOImage wide;
	wide.Init ( 4, 1, TQColor::COLOR_FMT_RGBA_8888, TQColor::PIXEL_FMT_TRUECOLOR );
	// Destination column x samples the source at x / 2: column 1 falls halfway between 0 and 200
	// and gives about 100. Column 3 would sample at 1.5, beyond the last pixel, and takes the edge
	// colour unblended.
	wide.CopyRect ( source, source.GetRect (), wide.GetRect (), VEXOImage::FILTER_LINEAR );
	EXPECT_EQ ( wide.GetColor ( 0, 0 ), RGBA ( 0, 0, 0, 255 ));
	uint32_t middle = wide.GetColor ( 1, 0 ) & 0xFF;
	EXPECT_NEAR (( int )middle, 100, 2 );
	EXPECT_EQ ( wide.GetColor ( 3, 0 ), RGBA ( 200, 200, 200, 255 ));
}

TEST_F ( ImageTest, CanvasesPlaceTheSourceAndZeroTheRest ) {
	VEXOImage source;
	this->MakeTestCard ( source, 4, 4 );
	VEXOImage canvas;
	TQIntRect rect;
	// The rectangle is given in the source's coordinates. Its corner at -2 moves source pixel ( 0,
	// 0 ) to ( 2, 2 ), and its extent of 8 sets the size of the canvas.
	rect.Init ( -2, -2, 6, 6 );
	canvas.ResizeCanvas ( source, rect );
	EXPECT_EQ ( canvas.GetWidth (), 8u );
	EXPECT_EQ ( canvas.GetHeight (), 8u );
	EXPECT_EQ ( canvas.GetColor ( 2, 2 ), source.GetColor ( 0, 0 ));
	EXPECT_EQ ( canvas.GetColor ( 5, 5 ), source.GetColor ( 3, 3 ));
	EXPECT_EQ ( canvas.GetColor ( 1, 2 ), 0u );
	EXPECT_EQ ( canvas.GetColor ( 6, 5 ), 0u );

	VEXOImage wide;
	wide.Init ( 300, 5, TQColor::COLOR_FMT_RGB_888, TQColor::PIXEL_FMT_TRUECOLOR );
	wide.SetColor ( 299, 4, RGBA ( 1, 2, 3, 255 ));
	VEXOImage padded;
	padded.PadToPow2 ( wide );
	EXPECT_EQ ( padded.GetWidth (), 512u );
	EXPECT_EQ ( padded.GetHeight (), 8u );
	EXPECT_EQ ( padded.GetColor ( 299, 4 ), RGBA ( 1, 2, 3, 255 ));
	EXPECT_EQ ( padded.GetColor ( 300, 4 ), RGBA ( 0, 0, 0, 255 ));
	// The raw pixel shows that the padding really is zero; the alpha of 255 in the check before it
	// comes from reading a format without alpha.
	EXPECT_EQ ( padded.GetPixel ( 300, 4 ), 0u );

	VEXOImage dot;
	dot.Init ( 1, 1, TQColor::COLOR_FMT_A_8, TQColor::PIXEL_FMT_TRUECOLOR );
	// Also shows that the target is resized to fit the new source: 512 by 8 shrinks to 1 by 1 and
	// takes the new format.
	padded.PadToPow2 ( dot );
	EXPECT_EQ ( padded.GetWidth (), 1u );
	EXPECT_EQ ( padded.GetHeight (), 1u );

	// A four-bit image keeps its pixels and its palette.
	VEXOImage indexed;
	indexed.Init ( 3, 1, TQColor::COLOR_FMT_RGB_888, TQColor::PIXEL_FMT_INDEX_4 );
	indexed.SetPaletteColor ( 5, RGBA ( 50, 60, 70, 255 ));
	indexed.SetPixel ( 0, 0, 5 );
	indexed.SetPixel ( 2, 0, 5 );
	// Shifting by one column moves each pixel to the other nibble, so the rows cannot be copied as
	// whole bytes: source pixel 0, a low nibble, becomes pixel 1, a high one.
	rect.Init ( -1, 0, 3, 1 );
	canvas.ResizeCanvas ( indexed, rect );
	EXPECT_EQ ( canvas.GetPixel ( 0, 0 ), 0u );
	EXPECT_EQ ( canvas.GetPixel ( 1, 0 ), 5u );
	EXPECT_EQ ( canvas.GetPixel ( 3, 0 ), 5u );
	EXPECT_EQ ( canvas.GetColor ( 3, 0 ), RGBA ( 50, 60, 70, 255 ));
}

TEST_F ( ImageTest, FillsClearAndPaintExactlyTheirPixels ) {
	VEXOImage indexed;
	indexed.Init ( 6, 2, TQColor::COLOR_FMT_RGB_888, TQColor::PIXEL_FMT_INDEX_4 );
	for ( uint32_t y = 0; y < 2; ++y ) {
		for ( uint32_t x = 0; x < 6; ++x ) indexed.SetPixel ( x, y, 9 );
	}
	TQIntRect rect;
	rect.Init ( 1, 0, 4, 1 );				// odd left edge, odd right edge
	indexed.FillRect ( rect, 0 );
	// The right edge is exclusive, so pixels 1, 2 and 3 are cleared. Pixel 1 shares its byte with
	// pixel 0, which has to keep its 9.
	const char* expected = "900099999999";
	for ( uint32_t i = 0; i < 12; ++i ) {
		EXPECT_EQ ( indexed.GetPixel ( i % 6, i / 6 ), ( uint32_t )( expected [ i ] - '0' )) << i;
	}

	VEXOImage image;
	image.Init ( 4, 4, TQColor::COLOR_FMT_RGBA_8888, TQColor::PIXEL_FMT_TRUECOLOR );
	// Put in order, this covers columns 1 and 2 and rows -5 to 2, of which rows 0 to 2 are inside
	// the image.
	rect.Init ( 3, 3, 1, -5 );				// reversed and partly outside
	image.FillRect ( rect, RGBA ( 9, 9, 9, 9 ));
	EXPECT_EQ ( image.GetColor ( 1, 0 ), RGBA ( 9, 9, 9, 9 ));
	EXPECT_EQ ( image.GetColor ( 2, 2 ), RGBA ( 9, 9, 9, 9 ));
	EXPECT_EQ ( image.GetColor ( 3, 2 ), 0u );
	EXPECT_EQ ( image.GetColor ( 1, 3 ), 0u );

	VEXOImage disc;
	disc.Init ( 9, 9, TQColor::COLOR_FMT_A_8, TQColor::PIXEL_FMT_TRUECOLOR );
	disc.FillCircle ( 4, 4, 3, RGBA ( 0, 0, 0, 255 ));
	uint32_t painted = 0;
	for ( uint32_t y = 0; y < 9; ++y ) {
		for ( uint32_t x = 0; x < 9; ++x ) {
			bool inside = disc.GetPixel ( x, y ) != 0;
			painted += inside;
			EXPECT_EQ ( inside, disc.GetPixel ( 8 - x, y ) != 0 );		// symmetric
			EXPECT_EQ ( inside, disc.GetPixel ( y, x ) != 0 );
		}
	}
	EXPECT_TRUE ( disc.GetPixel ( 4, 1 ) && disc.GetPixel ( 4, 7 ) && disc.GetPixel ( 1, 4 ));
	EXPECT_FALSE ( disc.GetPixel ( 1, 1 ) || disc.GetPixel ( 4, 0 ));
	// Loose bounds around the area of the circle, about 28 for a radius of 3. Stepping the
	// midpoint circle by hand gives 37 pixels, as whole edge pixels are included.
	EXPECT_GT ( painted, 25u );
	EXPECT_LT ( painted, 45u );
	// The right edge is at -100000 + 100002 = 2, so on the centre row the circle reaches just
	// columns 0 to 2.
	disc.FillCircle ( -100000, 4, 100002, RGBA ( 0, 0, 0, 128 ));		// mostly outside
	EXPECT_EQ ( disc.GetPixel ( 0, 4 ), 128u );
}

// The filled midpoint circle as the step-by-step algorithm draws it, each
// span clipped to a size by size grid: the oracle for FillCircle.
std::vector < bool > SteppedCircle ( int size, int64_t x, int64_t y, int64_t r ) {
	std::vector < bool > grid ( size * size, false );
	// Both ends are inclusive. The coordinates are 64-bit, so centre plus radius cannot overflow
	// for the values the tests pass.
	auto span = [ & ]( int64_t x0, int64_t x1, int64_t row ) {
		if (( row < 0 ) || ( row >= size )) return;
		for ( int64_t i = std::max < int64_t >( x0, 0 ); i <= std::min < int64_t >( x1, size - 1 ); ++i ) {
			grid [ row * size + i ] = true;
		}
	};
	// The loop below starts its spans at px = 1, so the vertical and horizontal axes are drawn
	// here. For a radius of 0 the loop does not run and this leaves the single centre pixel.
	for ( int64_t row = y - r; row <= y + r; ++row ) span ( x, x, row );
	span ( x - r, x + r, y );
	// With r = 3 the decision starts at -2. The first step gives rows y +- 1 half width 3 and rows
	// y +- 3 half width 1; the decision is then 3, so py drops to 2 and the second step gives rows
	// y +- 2 half width 2. There px meets py and the loop ends.
	int64_t decision = 1 - r, stepEast = 3, stepSouthEast = -2 * r, px = 0, py = r;
	while ( px < py ) {
		if ( decision >= 0 ) {
			py--;
			stepSouthEast += 2;
			decision += stepSouthEast;
		}
		px++;
		stepEast += 2;
		decision += stepEast;
		span ( x - py, x + py, y + px );
		span ( x - py, x + py, y - px );
		span ( x - px, x + px, y + py );
		span ( x - px, x + px, y - py );
	}
	return grid;
}

// Filled row by row over only the image's rows, the circle is still the
// stepped one, wherever its centre lies; a radius far past the image fills
// it at once.
TEST_F ( ImageTest, FillCircleIsTheSteppedCircleClippedToTheImage ) {

	const int SIZE = 24;
	// One centre inside the image, one on its corner and three outside. Radii up to 60 take the
	// first four from missing or barely touching the image to covering much or all of it, and let
	// the last, 40 rows above, reach down into it.
	const struct { int mX, mY; } centres [] = {{ 11, 12 }, { 0, 0 }, { -9, 5 }, { 30, 20 }, { 12, -40 }};
	for ( const auto& centre : centres ) {
		for ( int radius = 0; radius <= 60; ++radius ) {
			VEXOImage image;
			image.Init ( SIZE, SIZE, TQColor::COLOR_FMT_A_8, TQColor::PIXEL_FMT_TRUECOLOR );
			image.FillCircle ( centre.mX, centre.mY, radius, RGBA ( 0, 0, 0, 255 ));
			std::vector < bool > expected = SteppedCircle ( SIZE, centre.mX, centre.mY, radius );
			uint32_t differ = 0;
			for ( int i = 0; i < SIZE * SIZE; ++i ) {
				// Counts the pixels that disagree, so a wrong circle reports one failure with its
				// centre and radius instead of hundreds.
				differ += ( image.GetPixel ( i % SIZE, i / SIZE ) != 0 ) != expected [ i ];
			}
			EXPECT_EQ ( differ, 0u ) << "centre " << centre.mX << ", " << centre.mY << " radius " << radius;
		}
	}

	VEXOImage tiny;
	tiny.Init ( 4, 4, TQColor::COLOR_FMT_A_8, TQColor::PIXEL_FMT_TRUECOLOR );
	tiny.FillCircle ( 0, 0, 1 << 26, RGBA ( 0, 0, 0, 200 ));
	EXPECT_EQ ( tiny.GetPixel ( 3, 3 ), 200u );
	// Centre plus radius is more than 32 bits can hold. The origin is about 1.41 thousand million
	// pixels from the centre, less than the radius of about 2.15, so the whole image is covered.
	tiny.FillCircle ( 1000000000, 1000000000, INT32_MAX, RGBA ( 0, 0, 0, 100 ));
	EXPECT_EQ ( tiny.GetPixel ( 0, 0 ), 100u );
	tiny.FillCircle ( INT32_MIN, 2, INT32_MAX, RGBA ( 0, 0, 0, 50 ));		// its edge one pixel short of the image
	EXPECT_EQ ( tiny.GetPixel ( 0, 2 ), 100u );
}

TEST_F ( ImageTest, BleedCopiesTheBorderOutward ) {
	VEXOImage image;
	image.Init ( 4, 4, TQColor::COLOR_FMT_A_8, TQColor::PIXEL_FMT_TRUECOLOR );
	image.SetPixel ( 1, 1, 10 );
	image.SetPixel ( 2, 1, 20 );
	image.SetPixel ( 1, 2, 30 );
	image.SetPixel ( 2, 2, 40 );
	// The rectangle spans columns and rows 1 and 2. Its border pixels are repeated one step
	// outward, and the corner pixels also fill the image's corners.
	image.BleedRect ( 1, 1, 3, 3 );
	const uint32_t expected [ 16 ] = {
		10, 10, 20, 20,
		10, 10, 20, 20,
		30, 30, 40, 40,
		30, 30, 40, 40,
	};
	for ( uint32_t i = 0; i < 16; ++i ) {
		EXPECT_EQ ( image.GetPixel ( i % 4, i / 4 ), expected [ i ]) << i;
	}
}

TEST_F ( ImageTest, CompareUsesColourHistograms ) {
	VEXOImage image;
	this->MakeTestCard ( image, 10, 10 );
	VEXOImage copy;
	copy.Copy ( image );
	EXPECT_TRUE ( image.Compare ( copy ));
	copy.SetColor ( 0, 0, RGBA ( 16, 0, 255, 255 ));		// same bins
	EXPECT_TRUE ( image.Compare ( copy ));
	// Clears ten of the hundred pixels, enough to move a tenth of the image into other bins,
	// whereas the small change of red above was meant to stay within its bin.
	for ( uint32_t x = 0; x < 10; ++x ) copy.SetColor ( x, 0, 0 );
	EXPECT_FALSE ( image.Compare ( copy ));
	VEXOImage smaller;
	this->MakeTestCard ( smaller, 10, 9 );
	EXPECT_FALSE ( image.Compare ( smaller ));
}

TEST_F ( ImageTest, ConvertingAndGreyingColours ) {
	VEXOImage image;
	this->MakeTestCard ( image, 3, 3 );
	VEXOImage converted;
	converted.ConvertColors ( image, TQColor::COLOR_FMT_RGB_565 );
	EXPECT_EQ ( converted.GetColorFormat (), ( uint32_t )TQColor::COLOR_FMT_RGB_565 );
	EXPECT_EQ ( converted.GetColor ( 2, 2 ), Stored ( image.GetColor ( 2, 2 ), TQColor::COLOR_FMT_RGB_565 ));

	VEXOImage indexed;
	indexed.Init ( 2, 1, TQColor::COLOR_FMT_RGBA_8888, TQColor::PIXEL_FMT_INDEX_8 );
	indexed.SetPaletteColor ( 7, RGBA ( 255, 0, 0, 255 ));
	indexed.SetPixel ( 1, 0, 7 );
	converted.ConvertColors ( indexed, TQColor::COLOR_FMT_RGBA_4444 );
	// Converting an indexed image converts its palette and keeps the indices, so the result is
	// still indexed and pixel ( 1, 0 ) is still 7.
	EXPECT_EQ ( converted.GetPixelFormat (), ( uint32_t )TQColor::PIXEL_FMT_INDEX_8 );
	EXPECT_EQ ( converted.GetPixel ( 1, 0 ), 7u );
	EXPECT_EQ ( converted.GetColor ( 1, 0 ), Stored ( RGBA ( 255, 0, 0, 255 ), TQColor::COLOR_FMT_RGBA_4444 ));

	image.SetColor ( 0, 0, RGBA ( 255, 255, 255, 100 ));
	image.ConvertToGrayScale ();
	uint32_t grey = image.GetColor ( 0, 0 );
	EXPECT_EQ ( grey & 0xFF, ( grey >> 8 ) & 0xFF );
	EXPECT_EQ ( grey >> 24, 100u );
	// The grey weights add up to 0.99, so white becomes about 252 and not 255. Alpha takes no part
	// in it and keeps its 100.
	EXPECT_NEAR (( int )( grey & 0xFF ), ( int )( 0.99f * 255 ), 1 );
}

TEST_F ( ImageTest, MipReductionAveragesBlocks ) {
	VEXOImage image;
	image.Init ( 4, 2, TQColor::COLOR_FMT_RGBA_8888, TQColor::PIXEL_FMT_TRUECOLOR );
	image.SetColor ( 0, 0, RGBA ( 40, 0, 0, 255 ));
	image.SetColor ( 1, 1, RGBA ( 40, 0, 0, 255 ));
	ASSERT_TRUE ( image.MipReduce ());
	EXPECT_EQ ( image.GetWidth (), 2u );
	EXPECT_EQ ( image.GetHeight (), 1u );
	// Two of the four pixels in the left block are 40 and two are 0, so the average is 80 / 4 =
	// 20.
	EXPECT_EQ ( image.GetColor ( 0, 0 ) & 0xFF, 20u );
	ASSERT_TRUE ( image.MipReduce ());
	EXPECT_EQ ( image.GetWidth (), 1u );
	// A single pixel cannot be halved. The call has to answer false and leave the image as it was.
	EXPECT_FALSE ( image.MipReduce ());
	EXPECT_EQ ( image.GetWidth (), 1u );
}

TEST_F ( ImageTest, SubImagesHavePackedRows ) {
	VEXOImage image;
	this->MakeTestCard ( image, 4, 4 );
	TQIntRect rect;
	rect.Init ( 3, 3, 1, 1 );
	// The reversed rectangle is put in order first: columns and rows 1 and 2 make 4 pixels of 4
	// bytes.
	ASSERT_EQ ( image.GetSubImageSize ( rect ), 16u );
	uint32_t pixels [ 4 ] = {};
	image.GetSubImage ( rect, pixels );
	EXPECT_EQ ( pixels [ 0 ], image.GetColor ( 1, 1 ));
	// The output rows are two pixels wide, as the rectangle is, not four as in the image, so its
	// last pixel ( 2, 2 ) is at index 3.
	EXPECT_EQ ( pixels [ 3 ], image.GetColor ( 2, 2 ));
}

//================================================================//
// sources: buffers and the virtual file system
//================================================================//

class TestBuffer : public VEXOLockableBuffer {
public:
	std::vector < uint8_t >	mBytes;
	// Locks minus unlocks. Zero after a load means that each Lock had its Unlock.
	int						mLocks = 0;

	// Hands out a pointer into mBytes, which is valid as long as the vector is not changed while
	// the buffer is locked.
	void Lock ( const void** bytes, uint32_t* size ) override {
		++this->mLocks;
		*bytes = this->mBytes.data ();
		*size = ( uint32_t )this->mBytes.size ();
	}
	void Unlock () override { --this->mLocks; }
};

TEST_F ( ImageTest, BuffersAreReadWhileLocked ) {
	TestBuffer buffer;
	buffer.mBytes = ImageFileWriter::GradientPng ( 3, 3 );
	VEXOImage image;
	EXPECT_TRUE ( image.LoadFromBuffer ( buffer, 0 ));
	EXPECT_EQ ( image.GetColor ( 2, 1 ), RGBA ( 2, 1, 3, 253 ));
	EXPECT_EQ ( buffer.mLocks, 0 );
}

class ImageFileTest : public VfsTestFixture {
protected:
	// The base fixture is set up first and the context created after it; TearDown goes the
	// opposite way, so the context is deleted while the base fixture is still in place.
	void SetUp () override {
		VfsTestFixture::SetUp ();
		this->mContext = VXHContextCreate ();
	}
	void TearDown () override {
		VXHContextDelete ( this->mContext );
		VfsTestFixture::TearDown ();
	}
	int mContext = 0;
};

TEST_F ( ImageFileTest, ImagesLoadFromFilesAndMountedArchives ) {
	VEXOImage image;
	this->MakeDir ( "out" );
	image.Init ( 2, 2, TQColor::COLOR_FMT_RGB_888, TQColor::PIXEL_FMT_TRUECOLOR );
	image.SetColor ( 1, 1, RGBA ( 7, 8, 9, 255 ));
	TQFileStream file;
	ASSERT_TRUE ( file.OpenWrite ( "out/dot.png" ));
	ASSERT_TRUE ( image.WritePNG ( file ));
	// Closed before the file is opened again for loading, so that everything written has reached
	// it.
	ASSERT_TRUE ( file.Close ());

	VEXOImage loaded;
	ASSERT_TRUE ( loaded.Load ( "out/dot.png", 0 ));
	EXPECT_EQ ( loaded.GetColor ( 1, 1 ), RGBA ( 7, 8, 9, 255 ));

	ZipTestWriter zip;
	zip.Add ( "art/card.png", ImageFileWriter::GradientPng ( 5, 5 ));
	std::string archive = this->SaveZip ( "pack.zip", zip );
	// The archive is mounted as a directory named pack next to the test's files, so the relative
	// path below passes through it as through an ordinary folder.
	ASSERT_TRUE ( TQFileSys::MountVirtual (( this->DirPath () + "pack" ).c_str (), archive.c_str ()));
	ASSERT_TRUE ( loaded.Load ( "pack/art/card.png", 0 ));
	EXPECT_EQ ( loaded.GetColor ( 4, 3 ), RGBA ( 4, 3, 7, 251 ));

	// The image still holds the card from the archive, so the check after this one shows that a
	// missing file clears it as well.
	EXPECT_FALSE ( loaded.Load ( "pack/missing.png", 0 ));
	EXPECT_FALSE ( loaded.IsOK ());
}

} // namespace
