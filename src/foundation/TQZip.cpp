// TQZip: raw deflate (no zlib or gzip wrapper) over whole buffers and streams.
#include "foundation/TQZip.h"

#include "foundation/TQByteStream.h"
#include "foundation/TQMemStream.h"

#include <cstdio>
#include <cstring>
#include <zlib.h>

// Compresses and expands raw deflate data with zlib, one 16384-byte chunk at a time. The buffer
// forms hold no coding loop of their own: ToArray lays a byte stream over the input, collects the
// output in a memory stream, and calls the stream form through the lambda it is given. Both stream
// forms pump from source to destination and free zlib's state on each way out after a successful
// init.
static const int ZIP_WBITS = -15;
static const int ZIP_MEM_LEVEL = 7;
static const uint32_t ZIP_CHUNK = 16384;

// Runs a stream form into a memory stream and copies the result out only on success.
template < typename CODER >
static int ToArray ( const void* data, uint32_t size, TQLeanArray < uint8_t >& output, CODER coder ) {
	TQByteStream source;
	source.SetBuffer ( data, size );
	TQMemStream result;
	int code = coder ( source, result );
	// The caller's array has not been touched yet, so a coder that fails midway leaves it alone
	// even if result already holds partial output.
	if ( code != Z_OK ) return code;

	uint32_t length = result.GetLength ();
	output.Init ( length );
	if ( output.Size () != length ) return Z_MEM_ERROR;
	result.Seek ( 0, SEEK_SET );
	result.ReadBytes ( output.Data (), length );
	return Z_OK;
}

int TQZip::Deflate ( const void* data, uint32_t size, TQLeanArray < uint8_t >& output, int level ) {
	return ToArray ( data, size, output, [ level ]( TQStream& source, TQStream& destination ) {
		return TQZip::Deflate ( source, destination, level );
	});
}

int TQZip::Deflate ( TQStream& source, TQStream& destination, int level ) {
	z_stream stream;
	memset ( &stream, 0, sizeof ( stream ));
	int result = deflateInit2 ( &stream, level, Z_DEFLATED, ZIP_WBITS, ZIP_MEM_LEVEL, Z_DEFAULT_STRATEGY );
	if ( result != Z_OK ) return result;

	uint8_t input [ ZIP_CHUNK ];
	uint8_t output [ ZIP_CHUNK ];
	int flush;
	do {
		// A source of exactly 16384 bytes takes two rounds: a full read passed on with Z_NO_FLUSH,
		// then a read of 0 bytes that finishes the stream.
		uint32_t read = source.ReadBytes ( input, ZIP_CHUNK );
		// A short read is the end of the source; not every stream can tell its end otherwise.
		flush = read < ZIP_CHUNK ? Z_FINISH : Z_NO_FLUSH;
		stream.next_in = input;
		stream.avail_in = read;
		// A full output buffer may mean that more is pending. Once deflate leaves room it has used
		// up the input, and only then may the input buffer be refilled.
		do {
			stream.next_out = output;
			stream.avail_out = ZIP_CHUNK;
			deflate ( &stream, flush );
			uint32_t produced = ZIP_CHUNK - stream.avail_out;
			if ( produced && destination.WriteBytes ( output, produced ) != produced ) {
				deflateEnd ( &stream );
				return Z_ERRNO;
			}
		} while ( stream.avail_out == 0 );
	} while ( flush != Z_FINISH );

	deflateEnd ( &stream );
	return Z_OK;
}

const char* TQZip::ErrorString ( int code ) {
	switch ( code ) {
		case Z_VERSION_ERROR:
			return "zpipe: zlib version mismatch!";
		case Z_MEM_ERROR:
			return "zpipe: out of memory";
		case Z_DATA_ERROR:
			return "zpipe: invalid or incomplete deflate data";
		case Z_STREAM_ERROR:
			return "zpipe: invalid compression level";
		case Z_ERRNO:
			if ( ferror ( stdin )) return "zpipe: error reading stdin";
			if ( ferror ( stdout )) return "zpipe: error writing stdout";
			return "zpipe: ok";
		default:
			return "zpipe: ok";
	}
}

int TQZip::Inflate ( const void* data, uint32_t size, TQLeanArray < uint8_t >& output ) {
	return ToArray ( data, size, output, []( TQStream& source, TQStream& destination ) {
		return TQZip::Inflate ( source, destination );
	});
}

// The source is read in whole chunks, so it can be left beyond the end marker when other data
// follows. On failure the destination keeps what was written so far.
int TQZip::Inflate ( TQStream& source, TQStream& destination ) {
	z_stream stream;
	memset ( &stream, 0, sizeof ( stream ));
	int result = inflateInit2 ( &stream, ZIP_WBITS );
	if ( result != Z_OK ) return result;

	uint8_t input [ ZIP_CHUNK ];
	uint8_t output [ ZIP_CHUNK ];
	result = Z_OK;
	do {
		uint32_t read = source.ReadBytes ( input, ZIP_CHUNK );
		// An empty source leaves result at Z_OK, which the final test still reports as
		// Z_DATA_ERROR because no end marker was seen.
		if ( read == 0 ) break;
		stream.next_in = input;
		stream.avail_in = read;
		do {
			stream.next_out = output;
			stream.avail_out = ZIP_CHUNK;
			result = inflate ( &stream, Z_NO_FLUSH );
			if ( result == Z_NEED_DICT ) result = Z_DATA_ERROR;
			// Z_BUF_ERROR is deliberately not in this list: it comes back when the previous call
			// filled the output exactly and no input is left, and the next read cures it.
			if ( result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_STREAM_ERROR ) {
				inflateEnd ( &stream );
				return result;
			}
			uint32_t produced = ZIP_CHUNK - stream.avail_out;
			if ( produced && destination.WriteBytes ( output, produced ) != produced ) {
				inflateEnd ( &stream );
				return Z_ERRNO;
			}
		} while ( stream.avail_out == 0 );
	} while ( result != Z_STREAM_END );

	inflateEnd ( &stream );
	// Input that ran out before the end marker is incomplete data.
	return result == Z_STREAM_END ? Z_OK : Z_DATA_ERROR;
}
