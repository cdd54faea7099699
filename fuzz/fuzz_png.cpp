// Fuzzes the PNG codec: PNG files decoded with every set of load transforms,
// and small images encoded again (see FuzzImage.h).
#include "FuzzImage.h"

#include "gfx/image/VEXOPngCodec.h"

//----------------------------------------------------------------//
extern "C" int LLVMFuzzerTestOneInput ( const uint8_t* data, size_t size ) {
	return FuzzImageLoad ( data, size, VEXOPngCodec::IsPng );
}
