// Fuzzes the JPEG codec: JPEG files decoded with every set of load
// transforms (see FuzzImage.h).
#include "FuzzImage.h"

#include "gfx/image/VEXOJpegCodec.h"

//----------------------------------------------------------------//
extern "C" int LLVMFuzzerTestOneInput ( const uint8_t* data, size_t size ) {
	return FuzzImageLoad ( data, size, VEXOJpegCodec::IsJpeg );
}
