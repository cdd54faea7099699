// ImageFileWriter: small PNG and JPEG files made in memory with libpng and
// libjpeg, for the image tests, the fuzz seeds and the benchmark.
#pragma once

#include <png.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <vector>

// Turns raw pixels into complete PNG or JPEG files held in byte vectors. GradientPng and SolidJpeg
// generate their pixels and hand them to EncodePng and EncodeJpeg, which tests can also call
// directly for other formats. PNG output arrives piece by piece through the PngWrite callback,
// while libjpeg fills a buffer of its own that is copied at the end. There is no shared state, so
// calls do not affect one another.
class ImageFileWriter {
public:

	struct Png {
		uint32_t					mWidth = 1;
		uint32_t					mHeight = 1;
		int							mColorType = PNG_COLOR_TYPE_RGBA;
		int							mBitDepth = 8;
		bool						mInterlace = false;
		// One row after the other; samples below 8 bits one per byte.
		std::vector < uint8_t >		mPixels;
		// Left empty, no palette chunk is written; palette images need one.
		std::vector < png_color >	mPalette;
		// One alpha value per palette entry, starting at the first; it may be shorter than the
		// palette, and the remaining entries stay opaque.
		std::vector < uint8_t >		mTrans;
		int							mCompression = 6;
	};

	//----------------------------------------------------------------//
	static std::vector < uint8_t > EncodePng ( const Png& spec ) {

		std::vector < uint8_t > out;
		png_structp png = png_create_write_struct ( PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr );
		png_infop info = png_create_info_struct ( png );
		// libpng reports errors by jumping back here, so this must come before the calls that can
		// fail. A rejected spec gives an empty vector, and any bytes already written are dropped.
		if ( setjmp ( png_jmpbuf ( png ))) {
			png_destroy_write_struct ( &png, &info );
			return {};
		}
		png_set_write_fn ( png, &out, &ImageFileWriter::PngWrite, nullptr );
		png_set_compression_level ( png, spec.mCompression );
		png_set_IHDR ( png, info, spec.mWidth, spec.mHeight, spec.mBitDepth, spec.mColorType,
			spec.mInterlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT );
		// The palette is set before the transparency that refers to it, and both before
		// png_write_info, which emits them ahead of the image data.
		if ( !spec.mPalette.empty ()) {
			png_set_PLTE ( png, info, spec.mPalette.data (), ( int )spec.mPalette.size ());
		}
		if ( !spec.mTrans.empty ()) {
			png_set_tRNS ( png, info, spec.mTrans.data (), ( int )spec.mTrans.size (), nullptr );
		}
		png_write_info ( png, info );
		if ( spec.mBitDepth < 8 ) {
			// Lets libpng take one sample per byte and pack them itself: eight 1-bit pixels are
			// passed as eight bytes and stored as one.
			png_set_packing ( png );
		}
		if ( spec.mBitDepth == 16 ) {
			png_set_swap ( png ); // rows hold 16-bit samples little-endian
		}
		// The stride comes from the total size, so mPixels must hold exactly mHeight equal rows
		// without padding. A 4 by 2 RGBA image has 32 bytes, hence 16 per row. Zero height is
		// already rejected by png_set_IHDR.
		size_t rowBytes = spec.mPixels.size () / spec.mHeight;
		// Gives 7 passes for Adam7 and 1 otherwise. Each pass is fed the full set of rows, and
		// libpng picks out the pixels belonging to it.
		int passes = png_set_interlace_handling ( png );
		for ( int pass = 0; pass < passes; ++pass ) {
			for ( uint32_t y = 0; y < spec.mHeight; ++y ) {
				png_write_row ( png, spec.mPixels.data () + y * rowBytes );
			}
		}
		png_write_end ( png, nullptr );
		png_destroy_write_struct ( &png, &info );
		return out;
	}

	//----------------------------------------------------------------//
	// An RGBA PNG whose pixel ( x, y ) is ( x, y, x + y, 255 - x ) mod 256.
	static std::vector < uint8_t > GradientPng ( uint32_t width, uint32_t height, bool interlace = false ) {
		Png spec;
		spec.mWidth = width;
		spec.mHeight = height;
		spec.mInterlace = interlace;
		spec.mPixels.resize (( size_t )width * height * 4 );
		for ( uint32_t y = 0; y < height; ++y ) {
			for ( uint32_t x = 0; x < width; ++x ) {
				// The cast widens the index before multiplying. In an image 4 wide, pixel (3, 2)
				// starts at byte 44 and holds 3, 2, 5, 252.
				uint8_t* pixel = &spec.mPixels [(( size_t )y * width + x ) * 4 ];
				pixel [ 0 ] = ( uint8_t )x;
				pixel [ 1 ] = ( uint8_t )y;
				pixel [ 2 ] = ( uint8_t )( x + y );
				pixel [ 3 ] = ( uint8_t )( 255 - x );
			}
		}
		return EncodePng ( spec );
	}

	//----------------------------------------------------------------//
	// Pixels are packed grey, RGB or (four components) CMYK; quality 100
	// keeps flat colours close.
	static std::vector < uint8_t > EncodeJpeg ( uint32_t width, uint32_t height, int components, const std::vector < uint8_t >& pixels, bool progressive = false ) {

		jpeg_compress_struct info;
		jpeg_error_mgr error;
		// The standard handler ends the process on a fatal error, so unlike EncodePng this has no
		// failure result.
		info.err = jpeg_std_error ( &error );
		jpeg_create_compress ( &info );
		// Null and zero make jpeg_mem_dest allocate the buffer, which then belongs to this
		// function and is released with free below.
		unsigned char* buffer = nullptr;
		unsigned long size = 0;
		jpeg_mem_dest ( &info, &buffer, &size );
		info.image_width = width;
		info.image_height = height;
		info.input_components = components;
		info.in_color_space = ( components == 1 ) ? JCS_GRAYSCALE : ( components == 4 ) ? JCS_CMYK : JCS_RGB;
		// The defaults depend on the input colour space, so that must be set first; quality and
		// progression then adjust the defaults and would be overwritten if they came earlier.
		jpeg_set_defaults ( &info );
		jpeg_set_quality ( &info, 100, TRUE );
		if ( progressive ) {
			jpeg_simple_progression ( &info );
		}
		jpeg_start_compress ( &info, TRUE );
		// libjpeg advances next_scanline itself as rows are accepted, so the loop needs no counter
		// of its own.
		while ( info.next_scanline < height ) {
			JSAMPROW row = const_cast < JSAMPROW >( pixels.data () + ( size_t )info.next_scanline * width * components );
			jpeg_write_scanlines ( &info, &row, 1 );
		}
		jpeg_finish_compress ( &info );
		jpeg_destroy_compress ( &info );
		// The pointer and size are final only after jpeg_finish_compress, because the buffer may
		// be replaced as it grows.
		std::vector < uint8_t > out ( buffer, buffer + size );
		free ( buffer );
		return out;
	}

	//----------------------------------------------------------------//
	static std::vector < uint8_t > SolidJpeg ( uint32_t width, uint32_t height, int components, uint8_t r, uint8_t g, uint8_t b ) {
		std::vector < uint8_t > pixels;
		for ( uint32_t i = 0; i < width * height; ++i ) {
			if ( components == 1 ) {
				// A grey image takes its level from r and ignores g and b.
				pixels.push_back ( r );
			}
			else {
				pixels.insert ( pixels.end (), { r, g, b });
			}
		}
		return EncodeJpeg ( width, height, components, pixels );
	}

private:

	//----------------------------------------------------------------//
	static void PngWrite ( png_structp png, png_bytep data, size_t size ) {
		// The pointer is the vector that EncodePng registered with png_set_write_fn. libpng calls
		// this many times per file, so each piece is appended.
		std::vector < uint8_t >* out = static_cast < std::vector < uint8_t >* >( png_get_io_ptr ( png ));
		out->insert ( out->end (), data, data + size );
	}
};
