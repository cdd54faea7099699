// VEXOJpegCodec: JPEG files read into images, over libjpeg, with an error
// manager that longjmps back instead of ending the program.
#include "gfx/image/VEXOJpegCodec.h"

#include "foundation/TQColor.h"
#include "foundation/TQStream.h"
#include "gfx/image/VEXOImage.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// The source reads its stream in blocks of this size.
const uint32_t BLOCK_SIZE = 2048;

// What libjpeg may allocate for one image beside its pixels. A progressive
// file keeps every coefficient, two bytes a sample, so this admits one of
// about 8192 by 8192 pixels in 4:2:0; a header claiming more is refused
// before the image's pixels are allocated.
const long MEMORY_LIMIT = 256l << 20;

struct JpegError {
	jpeg_error_mgr	mManager;
	jmp_buf			mJump;
	char			mText [ JMSG_LENGTH_MAX ];
};

struct JpegSource {
	jpeg_source_mgr	mManager;
	TQStream*		mStream;
	JOCTET			mBuffer [ BLOCK_SIZE ];
};

//----------------------------------------------------------------//
// Past its memory limit the library asks for a backing store, which this
// build of it does not have.
void JpegErrorExit ( j_common_ptr info ) {
	JpegError* error = reinterpret_cast < JpegError* >( info->err );
	if ( info->err->msg_code == JERR_NO_BACKING_STORE ) {
		snprintf ( error->mText, sizeof ( error->mText ), "decoding needs more than the %ld MB the decoder may use", MEMORY_LIMIT >> 20 );
	}
	else {
		( *info->err->format_message )( info, error->mText );
	}
	longjmp ( error->mJump, 1 );
}

//----------------------------------------------------------------//
// Corrupt-data warnings are recovered from; only fatal errors are reported.
void JpegOutputMessage ( j_common_ptr ) {
}

//----------------------------------------------------------------//
void JpegInitSource ( j_decompress_ptr info ) {
	info->src->next_input_byte = nullptr;
	info->src->bytes_in_buffer = 0;
}

//----------------------------------------------------------------//
// At the end of the stream the decoder is fed an end-of-image marker, so a
// truncated file ends as an image with its missing rows left blank and the
// decoder never reads past the data it was given.
boolean JpegFillInputBuffer ( j_decompress_ptr info ) {
	JpegSource* source = reinterpret_cast < JpegSource* >( info->src );
	uint32_t count = source->mStream->ReadBytes ( source->mBuffer, BLOCK_SIZE );
	if ( count == 0 ) {
		source->mBuffer [ 0 ] = 0xFF;
		source->mBuffer [ 1 ] = JPEG_EOI;
		count = 2;
	}
	source->mManager.next_input_byte = source->mBuffer;
	source->mManager.bytes_in_buffer = count;
	return TRUE;
}

//----------------------------------------------------------------//
void JpegSkipInputData ( j_decompress_ptr info, long count ) {
	JpegSource* source = reinterpret_cast < JpegSource* >( info->src );
	if ( count <= 0 ) return;
	size_t skip = ( size_t )count;
	if ( skip > source->mManager.bytes_in_buffer ) {
		size_t beyond = skip - source->mManager.bytes_in_buffer;
		// A skip past the end leaves the stream at its end.
		if (( beyond > INT32_MAX ) || ( source->mStream->Seek (( long )beyond, SEEK_CUR ) != 0 )) {
			source->mStream->Seek ( 0, SEEK_END );
		}
		source->mManager.next_input_byte = source->mBuffer;
		source->mManager.bytes_in_buffer = 0;
	}
	else {
		source->mManager.next_input_byte += skip;
		source->mManager.bytes_in_buffer -= skip;
	}
}

//----------------------------------------------------------------//
void JpegTermSource ( j_decompress_ptr ) {
}

} // namespace

//----------------------------------------------------------------//
// The fourth byte is the first marker's: an application segment.
bool VEXOJpegCodec::IsJpeg ( const uint8_t* head, uint32_t count ) {
	return ( count >= 4 ) && ( head [ 0 ] == 0xFF ) && ( head [ 1 ] == 0xD8 ) && ( head [ 2 ] == 0xFF ) && (( head [ 3 ] & 0xF0 ) == 0xE0 );
}

//----------------------------------------------------------------//
bool VEXOJpegCodec::Decode ( VEXOImage& image, TQStream& stream, uint32_t transform, char* text ) {

	jpeg_decompress_struct info;
	memset ( &info, 0, sizeof ( info ));
	JpegError error;
	info.err = jpeg_std_error ( &error.mManager );
	error.mManager.error_exit = JpegErrorExit;
	error.mManager.output_message = JpegOutputMessage;

	JpegSource source;
	source.mStream = &stream;

	uint8_t* volatile scratch = nullptr;

	if ( setjmp ( error.mJump )) {
		free ( scratch );
		jpeg_destroy_decompress ( &info );
		snprintf ( text, VEXOImage::MESSAGE_SIZE, "%s", error.mText );
		return false;
	}

	jpeg_create_decompress ( &info );
	info.mem->max_memory_to_use = MEMORY_LIMIT;
	source.mManager.init_source = JpegInitSource;
	source.mManager.fill_input_buffer = JpegFillInputBuffer;
	source.mManager.skip_input_data = JpegSkipInputData;
	source.mManager.resync_to_restart = jpeg_resync_to_restart;
	source.mManager.term_source = JpegTermSource;
	source.mManager.next_input_byte = nullptr;
	source.mManager.bytes_in_buffer = 0;
	info.src = &source.mManager;

	jpeg_read_header ( &info, TRUE );
	jpeg_calc_output_dimensions ( &info );

	uint32_t decodedFmt;
	switch ( info.out_color_space ) {
		case JCS_GRAYSCALE:	decodedFmt = TQColor::COLOR_FMT_A_8;		break;
		case JCS_RGB:		decodedFmt = TQColor::COLOR_FMT_RGB_888;	break;
		default:
			snprintf ( text, VEXOImage::MESSAGE_SIZE, "colour space %d is neither grey nor RGB", ( int )info.out_color_space );
			jpeg_destroy_decompress ( &info );
			return false;
	}

	uint32_t jpegWidth = info.output_width;
	uint32_t jpegHeight = info.output_height;
	if (( jpegWidth > VEXOImage::MAX_DIMENSION ) || ( jpegHeight > VEXOImage::MAX_DIMENSION )) {
		jpeg_destroy_decompress ( &info );
		snprintf ( text, VEXOImage::MESSAGE_SIZE, "%u x %u pixels exceeds the limit of %u a side", jpegWidth, jpegHeight, VEXOImage::MAX_DIMENSION );
		return false;
	}

	uint32_t width = ( transform & VEXOImage::POW_TWO ) ? VEXOImage::GetMinPowerOfTwo ( jpegWidth ) : jpegWidth;
	uint32_t height = ( transform & VEXOImage::POW_TWO ) ? VEXOImage::GetMinPowerOfTwo ( jpegHeight ) : jpegHeight;
	// The grey format is no deeper than 16 bits and stays as it is.
	uint32_t colorFmt = (( transform & VEXOImage::QUANTIZE ) && ( decodedFmt == TQColor::COLOR_FMT_RGB_888 )) ? ( uint32_t )TQColor::COLOR_FMT_RGB_565 : decodedFmt;

	// The library makes its buffers first, so a file it refuses costs no bitmap.
	jpeg_start_decompress ( &info );

	if ( !image.Init ( width, height, colorFmt, TQColor::PIXEL_FMT_TRUECOLOR )) {
		jpeg_destroy_decompress ( &info );
		snprintf ( text, VEXOImage::MESSAGE_SIZE, "out of memory for %u x %u pixels", width, height );
		return false;
	}

	bool direct = colorFmt == decodedFmt;
	if ( !direct ) {
		scratch = static_cast < uint8_t* >( malloc (( size_t )jpegWidth * info.output_components ));
		if ( !scratch ) {
			jpeg_destroy_decompress ( &info );
			snprintf ( text, VEXOImage::MESSAGE_SIZE, "out of memory" );
			return false;
		}
	}

	// The formats a JPEG decodes to have no alpha, so premultiplying changes nothing.
	while ( info.output_scanline < info.output_height ) {
		uint32_t y = info.output_scanline;
		JSAMPROW row = direct ? static_cast < JSAMPROW >( image.GetRowAddr ( y )) : scratch;
		jpeg_read_scanlines ( &info, &row, 1 );
		if ( !direct ) {
			TQColor::Convert ( image.GetRowAddr ( y ), colorFmt, scratch, decodedFmt, jpegWidth );
		}
	}

	jpeg_finish_decompress ( &info );
	jpeg_destroy_decompress ( &info );
	free ( scratch );
	return true;
}
