// The checks of the image codecs' fuzz targets: an image file loaded from
// memory, with every set of load transforms, either fails and leaves the
// image cleared, or gives an image of consistent size and formats; a small
// loaded image must survive a PNG round trip with its colours unchanged.
//
// Input: a transform byte (its low four bits), then the file.
#pragma once

#include "FuzzCheck.h"

#include "core/VXHCore.h"
#include "foundation/TQByteStream.h"
#include "foundation/TQMemStream.h"
#include "gfx/image/VEXOImage.h"

#include <cstdint>
#include <vector>

namespace {

// Round trips only for images this small, so each input stays quick.
const uint32_t MAX_ROUND_TRIP_PIXELS = 1 << 16;

//----------------------------------------------------------------//
bool Load ( VEXOImage& image, const uint8_t* data, size_t size, uint32_t transform ) {
	TQByteStream stream;
	stream.SetBuffer ( data, ( uint32_t )size );
	return image.Load ( stream, transform );
}

//----------------------------------------------------------------//
void CheckRoundTrip ( VEXOImage& image ) {

	TQMemStream stream;
	FUZZ_CHECK ( image.WritePNG ( stream ));
	std::vector < uint8_t > bytes ( stream.GetLength ());
	stream.Seek ( 0, SEEK_SET );
	stream.ReadBytes ( bytes.data (), ( uint32_t )bytes.size ());

	VEXOImage loaded;
	FUZZ_CHECK ( Load ( loaded, bytes.data (), bytes.size (), 0 ));
	FUZZ_CHECK ( loaded.GetWidth () == image.GetWidth ());
	FUZZ_CHECK ( loaded.GetHeight () == image.GetHeight ());
	for ( uint32_t y = 0; y < image.GetHeight (); ++y ) {
		for ( uint32_t x = 0; x < image.GetWidth (); ++x ) {
			FUZZ_CHECK ( loaded.GetColor ( x, y ) == image.GetColor ( x, y ));
		}
	}
}

} // namespace

//----------------------------------------------------------------//
// Each target takes only files of its own codec, so what it finds is that
// codec's.
inline int FuzzImageLoad ( const uint8_t* data, size_t size, bool ( *isCodecFile )( const uint8_t* head, uint32_t count )) {

	static int context = VXHContextCreate ();
	( void )context;

	if ( size < 1 || size > ( 1 << 24 )) return 0;
	if ( !isCodecFile ( data + 1, ( uint32_t )( size - 1 ))) return 0;
	uint32_t transform = data [ 0 ] & 0x0F;

	VEXOImage image;
	bool loaded = Load ( image, data + 1, size - 1, transform );
	FUZZ_CHECK ( loaded == image.IsOK ());
	if ( !loaded ) {
		FUZZ_CHECK ( image.GetPixelFormat () == VEXOImage::PIXEL_FMT_UNSET );
		FUZZ_CHECK ( image.GetWidth () == 0 );
		return 0;
	}

	FUZZ_CHECK ( image.GetWidth () <= VEXOImage::MAX_DIMENSION );
	FUZZ_CHECK ( image.GetHeight () <= VEXOImage::MAX_DIMENSION );
	FUZZ_CHECK ( image.GetPixelFormat () < TQColor::TOTAL_PIXEL_FMTS );
	FUZZ_CHECK ( image.GetColorFormat () < TQColor::TOTAL_COLOR_FMTS );
	if ( transform & VEXOImage::POW_TWO ) {
		FUZZ_CHECK ( image.IsPow2 ());
	}
	if ( transform & VEXOImage::TRUECOLOR ) {
		FUZZ_CHECK ( image.GetPixelFormat () == TQColor::PIXEL_FMT_TRUECOLOR );
	}
	if (( uint64_t )image.GetWidth () * image.GetHeight () <= MAX_ROUND_TRIP_PIXELS ) {
		CheckRoundTrip ( image );
	}
	return 0;
}
