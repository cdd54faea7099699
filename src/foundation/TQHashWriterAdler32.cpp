// TQHashWriterAdler32: zlib's running Adler-32.
#include "foundation/TQHashWriterAdler32.h"

#include <zlib.h>

namespace {

// Fits zlib's adler32 to the checksum base's update signature. The running value starts at 1, so
// hashing no bytes gives 1.
uint32_t UpdateAdler32 ( uint32_t value, const uint8_t* bytes, uint32_t size ) {

	return ( uint32_t )adler32 ( value, bytes, size );
}

} // namespace

//----------------------------------------------------------------//
TQHashWriterAdler32::TQHashWriterAdler32 () :
	TQHashWriterChecksum ( 1, UpdateAdler32 ) {
}
