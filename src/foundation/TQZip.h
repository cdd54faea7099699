// TQZip: whole-buffer and stream-to-stream raw deflate and inflate.
#pragma once

#include "foundation/TQLeanArray.h"

#include <cstdint>

class TQStream;

class TQZip {
public:
	static const int DEFAULT_LEVEL = 9;

	// Each returns 0 on success or a negative zlib code; on failure the output
	// array is left as it was. A truncated or corrupt input is an error (Z_DATA_ERROR).
	static int			Deflate			( const void* data, uint32_t size, TQLeanArray < uint8_t >& output, int level = DEFAULT_LEVEL );
	static int			Deflate			( TQStream& source, TQStream& destination, int level = DEFAULT_LEVEL );
	static int			Inflate			( const void* data, uint32_t size, TQLeanArray < uint8_t >& output );
	static int			Inflate			( TQStream& source, TQStream& destination );

	// The console message for a zlib result code.
	static const char*	ErrorString		( int code );
};
