// VEXOPngCodec: PNG files read into images and written from them, over
// libpng, with its errors recovered from through setjmp.
#include "gfx/image/VEXOPngCodec.h"

#include "foundation/TQColor.h"
#include "foundation/TQStream.h"
#include "gfx/image/VEXOImage.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <png.h>

namespace {

// Turns PNG streams into images and images into PNG streams by driving libpng through callbacks
// that read and write a TQStream. Both directions follow one pattern: create the libpng structures
// with the caller's text buffer as error pointer, set a jump target, then describe the format,
// move the rows and destroy the structures. A failure in a callback or in libpng ends in PngError,
// which fills that buffer and jumps back to the target, where cleanup is done by hand. Rows go
// directly between libpng and the bitmap when the formats match, and through a malloc'd scratch
// buffer otherwise.
const uint8_t SIGNATURE [ 8 ] = { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A };

// Errors longjmp back to the decoder with the library's message kept in the
// error pointer's buffer; warnings are dropped.

//----------------------------------------------------------------//
void PngError ( png_structp png, png_const_charp message ) {
	// The error pointer is the text argument that Decode or Encode gave when creating the
	// structure, so the caller's buffer must hold MESSAGE_SIZE bytes.
	char* text = static_cast < char* >( png_get_error_ptr ( png ));
	snprintf ( text, VEXOImage::MESSAGE_SIZE, "%s", message );
	// libpng requires its error handler not to return. The jump runs no destructors, so code after
	// the setjmp must not hold locals that depend on one.
	png_longjmp ( png, 1 );
}

//----------------------------------------------------------------//
void PngWarning ( png_structp, png_const_charp ) {
}

//----------------------------------------------------------------//
void PngRead ( png_structp png, png_bytep data, size_t size ) {
	TQStream* stream = static_cast < TQStream* >( png_get_io_ptr ( png ));
	// The size is checked before it is narrowed to 32 bits. A short read is an error here, so a
	// truncated file fails to load instead of giving a partial picture.
	if (( size > UINT32_MAX ) || ( stream->ReadBytes ( data, ( uint32_t )size ) != size )) {
		png_error ( png, "unexpected end of file" );
	}
}

//----------------------------------------------------------------//
void PngWrite ( png_structp png, png_bytep data, size_t size ) {
	TQStream* stream = static_cast < TQStream* >( png_get_io_ptr ( png ));
	if (( size > UINT32_MAX ) || ( stream->WriteBytes ( data, ( uint32_t )size ) != size )) {
		png_error ( png, "the stream took fewer bytes than written" );
	}
}

//----------------------------------------------------------------//
void PngFlush ( png_structp png ) {
	static_cast < TQStream* >( png_get_io_ptr ( png ))->Flush ();
}

} // namespace

//----------------------------------------------------------------//
bool VEXOPngCodec::IsPng ( const uint8_t* head, uint32_t count ) {
	// The count is tested first because memcmp reads the whole signature.
	return ( count >= sizeof ( SIGNATURE )) && ( memcmp ( head, SIGNATURE, sizeof ( SIGNATURE )) == 0 );
}

//----------------------------------------------------------------//
bool VEXOPngCodec::Decode ( VEXOImage& image, TQStream& stream, uint32_t transform, char* text ) {

	png_structp png = png_create_read_struct ( PNG_LIBPNG_VER_STRING, text, PngError, PngWarning );
	if ( !png ) return false;
	png_infop info = png_create_info_struct ( png );
	if ( !info ) {
		png_destroy_read_struct ( &png, nullptr, nullptr );
		return false;
	}

	// The pointer itself is volatile because it is assigned after setjmp; a plain local changed
	// there has an indeterminate value once longjmp returns, and the cleanup could free the wrong
	// address.
	uint8_t* volatile scratch = nullptr;

	// Errors raised from here on land in this branch. If no scratch was allocated yet, free gets
	// null and does nothing.
	if ( setjmp ( png_jmpbuf ( png ))) {
		free ( scratch );
		png_destroy_read_struct ( &png, &info, nullptr );
		return false;
	}

	// libpng checks the signature itself, so the stream must stand at the file's first byte, not
	// after a header already examined with IsPng.
	png_set_read_fn ( png, &stream, PngRead );
	// Every ancillary chunk but the transparency the engine reads is skipped
	// unread, so a hostile length costs no buffer of that size.
	png_set_keep_unknown_chunks ( png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1 );
	png_read_info ( png, info );

	png_uint_32 pngWidth;
	png_uint_32 pngHeight;
	int bitDepth;
	int colorType;
	png_get_IHDR ( png, info, &pngWidth, &pngHeight, &bitDepth, &colorType, nullptr, nullptr, nullptr );

	png_colorp palette = nullptr;
	int paletteCount = 0;
	if ( png_get_valid ( png, info, PNG_INFO_PLTE )) {
		png_get_PLTE ( png, info, &palette, &paletteCount );
	}
	// Transparency entries count for palette images only.
	png_bytep transAlpha = nullptr;
	int transCount = 0;
	// The palette and transparency pointers refer to memory owned by the libpng structures and are
	// valid only until those are destroyed.
	if (( colorType == PNG_COLOR_TYPE_PALETTE ) && png_get_valid ( png, info, PNG_INFO_tRNS )) {
		png_get_tRNS ( png, info, &transAlpha, &transCount, nullptr );
	}

	if ( paletteCount > 256 ) {
		png_destroy_read_struct ( &png, &info, nullptr );
		snprintf ( text, VEXOImage::MESSAGE_SIZE, "a palette of %d colours, more than 256", paletteCount );
		return false;
	}

	if (( pngWidth > VEXOImage::MAX_DIMENSION ) || ( pngHeight > VEXOImage::MAX_DIMENSION )) {
		png_destroy_read_struct ( &png, &info, nullptr );
		snprintf ( text, VEXOImage::MESSAGE_SIZE, "%u x %u pixels exceeds the limit of %u a side", ( uint32_t )pngWidth, ( uint32_t )pngHeight, VEXOImage::MAX_DIMENSION );
		return false;
	}

	// With POW_TWO the bitmap may be larger than the picture. The loops below stop at pngWidth and
	// pngHeight, so the padding keeps what Init left there.
	uint32_t width = ( transform & VEXOImage::POW_TWO ) ? VEXOImage::GetMinPowerOfTwo ( pngWidth ) : pngWidth;
	uint32_t height = ( transform & VEXOImage::POW_TWO ) ? VEXOImage::GetMinPowerOfTwo ( pngHeight ) : pngHeight;

	uint32_t pixelFmt = TQColor::PIXEL_FMT_TRUECOLOR;
	uint32_t colorFmt;
	switch ( colorType ) {
		case PNG_COLOR_TYPE_GRAY:
			colorFmt = TQColor::COLOR_FMT_A_8;
			break;
		case PNG_COLOR_TYPE_RGB:
			colorFmt = TQColor::COLOR_FMT_RGB_888;
			break;
		case PNG_COLOR_TYPE_PALETTE:
			// Sixteen colours use indices 0 to 15 and fit four bits; a seventeenth needs the 8-bit
			// format. For indexed images colorFmt describes the palette entries, not the pixels.
			pixelFmt = ( paletteCount <= 16 ) ? TQColor::PIXEL_FMT_INDEX_4 : TQColor::PIXEL_FMT_INDEX_8;
			colorFmt = ( transCount > 0 ) ? TQColor::COLOR_FMT_RGBA_8888 : TQColor::COLOR_FMT_RGB_888;
			break;
		case PNG_COLOR_TYPE_RGBA:
		case PNG_COLOR_TYPE_GRAY_ALPHA:
			colorFmt = TQColor::COLOR_FMT_RGBA_8888;
			break;
		default:
			png_destroy_read_struct ( &png, &info, nullptr );
			snprintf ( text, VEXOImage::MESSAGE_SIZE, "unsupported colour type %d", colorType );
			return false;
	}
	// The format libpng hands over each truecolour row in.
	uint32_t decodedFmt = colorFmt;

	if ( transform & VEXOImage::TRUECOLOR ) {
		pixelFmt = TQColor::PIXEL_FMT_TRUECOLOR;
	}
	// This changes colorFmt only after decodedFmt has copied it; the difference between the two is
	// what later sends truecolour rows through Convert.
	if (( transform & VEXOImage::QUANTIZE ) && ( TQColor::GetDepth ( colorFmt ) > 16 )) {
		colorFmt = ( colorFmt == TQColor::COLOR_FMT_RGBA_8888 ) ? TQColor::COLOR_FMT_RGBA_4444 : TQColor::COLOR_FMT_RGB_565;
	}
	bool premultiply = ( transform & VEXOImage::PREMULTIPLY_ALPHA ) != 0;

	// Samples below 8 bits come one per byte, unscaled: palette indices and
	// grey levels alike.
	if ( bitDepth < 8 ) {
		png_set_packing ( png );
	}
	if ( bitDepth == 16 ) {
		png_set_strip_16 ( png );
	}
	// The engine has no grey-with-alpha format: such rows widen to RGBA.
	if ( colorType == PNG_COLOR_TYPE_GRAY_ALPHA ) {
		png_set_gray_to_rgb ( png );
	}
	// Only a palette image loaded as truecolour is expanded. One that stays indexed must receive
	// raw indices, one byte each.
	if (( pixelFmt == TQColor::PIXEL_FMT_TRUECOLOR ) && ( colorType == PNG_COLOR_TYPE_PALETTE )) {
		png_set_palette_to_rgb ( png );
		if ( transCount > 0 ) {
			png_set_tRNS_to_alpha ( png );
		}
	}
	// An interlaced file gives 7 passes, any other gives 1. This and the transformations above
	// must be requested before png_read_update_info, which makes the row size reported below
	// reflect them.
	int passes = png_set_interlace_handling ( png );
	png_read_update_info ( png, info );

	uint32_t decodedSize = ( pixelFmt == TQColor::PIXEL_FMT_TRUECOLOR ) ? TQColor::GetDepth ( decodedFmt ) / 8 : 1;
	size_t rowBytes = png_get_rowbytes ( png, info );
	// Direct rows are written straight into the bitmap, so libpng's row must be exactly the size
	// computed here: an RGB picture 100 pixels wide must give 300 bytes.
	if ( rowBytes != ( size_t )pngWidth * decodedSize ) {
		png_error ( png, "unexpected row size" );
	}

	if ( !image.Init ( width, height, colorFmt, pixelFmt )) {
		png_error ( png, "out of memory" );
	}

	if ( pixelFmt != TQColor::PIXEL_FMT_TRUECOLOR ) {
		for ( int i = 0; i < paletteCount; ++i ) {
			// A PNG may list fewer transparency entries than colours; the remaining colours are
			// opaque.
			uint32_t alpha = ( i < transCount ) ? transAlpha [ i ] : 255;
			uint32_t r = palette [ i ].red;
			uint32_t g = palette [ i ].green;
			uint32_t b = palette [ i ].blue;
			if ( premultiply ) {
				// For example, alpha 128 and red 200 give 25600 >> 8 = 100.
				r = ( alpha * r ) >> 8;
				g = ( alpha * g ) >> 8;
				b = ( alpha * b ) >> 8;
			}
			image.SetPaletteColor ( i, TQColor::PackRGBA (( int )r, ( int )g, ( int )b, ( int )alpha ));
		}
	}

	// Rows go straight into the bitmap when they need no conversion; else
	// through one row, or through the whole image when it is interlaced.
	bool direct = ( pixelFmt == TQColor::PIXEL_FMT_INDEX_8 ) || (( pixelFmt == TQColor::PIXEL_FMT_TRUECOLOR ) && ( colorFmt == decodedFmt ));
	// Each interlace pass fills in only some pixels and relies on the row still holding those of
	// earlier passes, so a single shared scratch row would lose them. A direct load keeps them in
	// the bitmap.
	size_t scratchRows = direct ? 0 : ( passes > 1 ) ? pngHeight : 1;
	if ( scratchRows ) {
		scratch = static_cast < uint8_t* >( malloc ( rowBytes * scratchRows ));
		if ( !scratch ) {
			png_error ( png, "out of memory" );
		}
	}

	for ( int pass = 0; pass < passes; ++pass ) {
		for ( uint32_t y = 0; y < pngHeight; ++y ) {
			uint8_t* row = direct ? static_cast < uint8_t* >( image.GetRowAddr ( y )) : scratch + ( scratchRows > 1 ? y * rowBytes : 0 );
			png_read_row ( png, row, nullptr );
			// Conversion waits for the last pass, when the scratch rows are complete.
			if (( pass + 1 < passes ) || direct ) continue;

			uint8_t* dest = static_cast < uint8_t* >( image.GetRowAddr ( y ));
			if ( pixelFmt == TQColor::PIXEL_FMT_INDEX_4 ) {
				for ( uint32_t x = 0; x < pngWidth; ++x ) {
					// Even columns take the low four bits and odd columns the high four: index 9
					// at x = 5 puts 0x90 into dest [ 2 ]. Because the value is OR'ed in, the
					// bitmap must be zero beforehand.
					dest [ x >> 1 ] |= ( uint8_t )(( row [ x ] & 0x0F ) << (( x & 1 ) * 4 ));
				}
			}
			else {
				TQColor::Convert ( dest, colorFmt, row, decodedFmt, pngWidth );
			}
		}
	}

	// Premultiplying comes after all passes, since changing a directly loaded row earlier would
	// alter pixels that later passes build on. Indexed images had this done on their palette.
	if ( premultiply && ( pixelFmt == TQColor::PIXEL_FMT_TRUECOLOR )) {
		for ( uint32_t y = 0; y < pngHeight; ++y ) {
			TQColor::PremultiplyAlpha ( image.GetRowAddr ( y ), colorFmt, pngWidth );
		}
	}

	// Reading stops after the last row without png_read_end, so chunks behind the pixel data are
	// not processed.
	png_destroy_read_struct ( &png, &info, nullptr );
	free ( scratch );
	return true;
}

//----------------------------------------------------------------//
bool VEXOPngCodec::Encode ( const VEXOImage& image, TQStream& stream, char* text ) {

	if ( !image.GetBitmap () || !image.GetWidth () || !image.GetHeight ()) {
		snprintf ( text, VEXOImage::MESSAGE_SIZE, "the image is empty" );
		return false;
	}

	// What each row is written as: truecolour 8-bit formats as they are,
	// RGB_565 widened to RGB, everything else as RGBA.
	uint32_t rowFmt;
	int colorType;
	// An indexed image is switched to the unset format so that it reaches the RGBA default; its
	// own colour format describes the palette and could otherwise match a truecolour case.
	switch (( image.GetPixelFormat () == TQColor::PIXEL_FMT_TRUECOLOR ) ? image.GetColorFormat () : VEXOImage::COLOR_FMT_UNSET ) {
		case TQColor::COLOR_FMT_A_8:
			rowFmt = TQColor::COLOR_FMT_A_8;
			colorType = PNG_COLOR_TYPE_GRAY;
			break;
		case TQColor::COLOR_FMT_RGB_888:
		case TQColor::COLOR_FMT_RGB_565:
			rowFmt = TQColor::COLOR_FMT_RGB_888;
			colorType = PNG_COLOR_TYPE_RGB;
			break;
		default:
			rowFmt = TQColor::COLOR_FMT_RGBA_8888;
			colorType = PNG_COLOR_TYPE_RGBA;
			break;
	}
	// A matching colour format is not enough, since an indexed image with an RGBA palette still
	// stores indices.
	bool direct = ( image.GetPixelFormat () == TQColor::PIXEL_FMT_TRUECOLOR ) && ( image.GetColorFormat () == rowFmt );

	png_structp png = png_create_write_struct ( PNG_LIBPNG_VER_STRING, text, PngError, PngWarning );
	if ( !png ) return false;
	png_infop info = png_create_info_struct ( png );
	if ( !info ) {
		png_destroy_write_struct ( &png, nullptr );
		return false;
	}

	uint8_t* volatile scratch = nullptr;

	if ( setjmp ( png_jmpbuf ( png ))) {
		free ( scratch );
		png_destroy_write_struct ( &png, &info );
		return false;
	}

	png_set_write_fn ( png, &stream, PngWrite, PngFlush );
	png_set_IHDR ( png, info, image.GetWidth (), image.GetHeight (), 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT );
	png_write_info ( png, info );

	// One row is enough because the file is written without interlacing.
	if ( !direct ) {
		scratch = static_cast < uint8_t* >( malloc (( size_t )image.GetWidth () * ( TQColor::GetDepth ( rowFmt ) / 8 )));
		if ( !scratch ) {
			png_error ( png, "out of memory" );
		}
	}

	for ( uint32_t y = 0; y < image.GetHeight (); ++y ) {
		if ( direct ) {
			png_write_row ( png, static_cast < png_const_bytep >( image.GetRowAddr ( y )));
			continue;
		}
		if ( image.GetPixelFormat () == TQColor::PIXEL_FMT_TRUECOLOR ) {
			TQColor::Convert ( scratch, rowFmt, image.GetRowAddr ( y ), image.GetColorFormat (), image.GetWidth ());
		}
		else {
			// Indexed pixels are looked up one at a time through GetColor; WritePixel returns the
			// position after the four bytes it wrote.
			uint8_t* pixel = scratch;
			for ( uint32_t x = 0; x < image.GetWidth (); ++x ) {
				pixel = static_cast < uint8_t* >( TQColor::WritePixel ( pixel, image.GetColor ( x, y ), 4 ));
			}
		}
		png_write_row ( png, scratch );
	}
	// This writes the closing chunk and can still fail through PngWrite, so the structures and
	// scratch are released only afterwards.
	png_write_end ( png, nullptr );

	png_destroy_write_struct ( &png, &info );
	free ( scratch );
	return true;
}
