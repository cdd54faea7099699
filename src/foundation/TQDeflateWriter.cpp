// TQDeflateWriter: streaming deflate into another stream.
#include "foundation/TQDeflateWriter.h"

#include "foundation/TQLog.h"
#include "foundation/TQZip.h"

#include <cstring>

// zlib's memLevel, from 1 to 9: a lower level takes less memory for the compressor's state at some
// cost in speed and ratio.
static const int DEFLATE_MEM_LEVEL = 7;

TQDeflateWriter::TQDeflateWriter () {
	memset ( &this->mZStream, 0, sizeof ( this->mZStream ));
}

TQDeflateWriter::~TQDeflateWriter () {
	this->Close ();
}

void TQDeflateWriter::Close () {
	// A set destination also means deflateInit2 succeeded, so there is zlib state to finish and
	// free. The destination must still be alive here, since finishing writes the last compressed
	// bytes into it.
	if ( this->mDestination ) {
		this->Deflate ( nullptr, 0 );
		deflateEnd ( &this->mZStream );
		memset ( &this->mZStream, 0, sizeof ( this->mZStream ));
	}
	TQStreamWriter::Close ();
}

// An empty buffer finishes the compressed stream.
uint32_t TQDeflateWriter::Deflate ( const void* buffer, uint32_t size ) {
	// Under Z_NO_FLUSH zlib may hold input back, so a write can produce no output until later ones
	// or the close. WriteBytes turns away size 0, which leaves finishing to Close.
	int flush = size ? Z_NO_FLUSH : Z_FINISH;
	this->mZStream.next_in = ( Bytef* )buffer;
	this->mZStream.avail_in = size;

	uint8_t output [ 2048 ];
	// A completely filled output buffer means zlib may have more pending, so it is called again
	// until it leaves room.
	do {
		this->mZStream.next_out = output;
		this->mZStream.avail_out = sizeof ( output );
		int result = deflate ( &this->mZStream, flush );
		uint32_t produced = sizeof ( output ) - this->mZStream.avail_out;
		if ( produced && this->mDestination->WriteBytes ( output, produced ) < produced ) break;
		if ( result != Z_OK ) {
			if ( result != Z_STREAM_END ) {
				TQLog::Print ( "%s\n", TQZip::ErrorString ( result ));
			}
			break;
		}
	} while ( this->mZStream.avail_out == 0 );

	uint32_t consumed = size - this->mZStream.avail_in;
	this->mZStream.next_in = nullptr;
	this->mZStream.avail_in = 0;
	return consumed;
}

bool TQDeflateWriter::Open ( TQStream& destination ) {
	this->Close ();
	memset ( &this->mZStream, 0, sizeof ( this->mZStream ));
	if ( deflateInit2 ( &this->mZStream, this->mCompressionLevel, Z_DEFLATED, this->mWindowBits, DEFLATE_MEM_LEVEL, Z_DEFAULT_STRATEGY ) != Z_OK ) {
		memset ( &this->mZStream, 0, sizeof ( this->mZStream ));
		return false;
	}
	// Set only once zlib has started, so that Close never finishes a stream that was not
	// initialised.
	this->mDestination = &destination;
	return true;
}

uint32_t TQDeflateWriter::WriteBytes ( const void* buffer, uint32_t size ) {
	if ( !this->mDestination || size == 0 ) return 0;
	uint32_t consumed = this->Deflate ( buffer, size );
	this->mAccepted += consumed;
	return consumed;
}
