// TQDeflateReader: chunked, restartable inflation.
#include "foundation/TQDeflateReader.h"

#include "foundation/TQLog.h"
#include "foundation/TQZip.h"

#include <cstring>
#include <new>

TQDeflateReader::TQDeflateReader () :
	TQStreamReader ( CAN_READ | CAN_SEEK ) {
	memset ( &this->mZStream, 0, sizeof ( this->mZStream ));
	for ( Chunk& chunk : this->mChunks ) {
		chunk = Chunk { -1, 0, 0, nullptr };
	}
}

TQDeflateReader::~TQDeflateReader () {
	this->Close ();
}

bool TQDeflateReader::AffirmChunk ( uint32_t index ) {
	Chunk& chunk = this->mChunks [ index & 1 ];
	if ( chunk.mIndex == index ) return true;

	if ( this->mNextChunk > index ) {
		// zlib only goes forward: start over from the beginning of the data.
		if ( inflateReset ( &this->mZStream ) != Z_OK ) return false;
		this->mZStream.next_in = nullptr;
		this->mZStream.avail_in = 0;
		if ( this->mSource->Seek ( this->mBase, SEEK_SET ) != 0 ) {
			// The compressed data cannot be read again: nothing before here is reachable.
			this->mError = Z_STREAM_ERROR;
			return false;
		}
		this->mNextChunk = 0;
	}

	// Chunks are made in order; the one before the target stays resident beside it.
	while ( this->mNextChunk <= index ) {
		uint32_t next = this->mNextChunk++;
		this->InflateChunk ( this->mChunks [ next & 1 ], next );
	}
	return true;
}

void TQDeflateReader::Close () {
	if ( this->mSource ) {
		inflateEnd ( &this->mZStream );
	}
	memset ( &this->mZStream, 0, sizeof ( this->mZStream ));
	delete[] this->mInput;
	delete[] this->mCache;
	this->mInput = nullptr;
	this->mCache = nullptr;
	this->mKnownLength = 0;
	this->mAtEndOfOutput = false;
	this->mFurthest = 0;
	this->mNextChunk = 0;
	this->mError = Z_OK;
	for ( Chunk& chunk : this->mChunks ) {
		chunk = Chunk { -1, 0, 0, nullptr };
	}
	TQStreamReader::Close ();
}

uint32_t TQDeflateReader::GetLength () {
	return this->mKnownLength > this->mFurthest ? this->mKnownLength : this->mFurthest;
}

void TQDeflateReader::InflateChunk ( Chunk& chunk, uint32_t index ) {
	chunk.mIndex = index;
	chunk.mStart = index * CHUNK_SIZE;
	chunk.mSize = 0;
	if ( this->mAtEndOfOutput && chunk.mStart >= this->mKnownLength ) return;

	this->mZStream.next_out = chunk.mData;
	this->mZStream.avail_out = CHUNK_SIZE;
	int result = Z_OK;
	while ( this->mZStream.avail_out > 0 ) {
		if ( this->mZStream.avail_in == 0 ) {
			// With the source used up zlib may still hold output; once it has
			// none, inflate stalls (Z_BUF_ERROR) and the data is truncated.
			this->mZStream.next_in = this->mInput;
			this->mZStream.avail_in = this->mSource->ReadBytes ( this->mInput, CHUNK_SIZE );
		}
		result = inflate ( &this->mZStream, Z_SYNC_FLUSH );
		if ( result != Z_OK ) break;
	}

	// A chunk comes out short only at the end of the data or at an error.
	chunk.mSize = CHUNK_SIZE - this->mZStream.avail_out;
	if ( result != Z_OK && result != Z_STREAM_END ) {
		// A missing dictionary or a stalled stream is data this reader cannot inflate.
		this->SetError (( result == Z_BUF_ERROR || result == Z_NEED_DICT ) ? Z_DATA_ERROR : result );
	}
	if ( result != Z_OK ) {
		this->mAtEndOfOutput = true;
		this->mKnownLength = chunk.mStart + chunk.mSize;
	}
}

bool TQDeflateReader::IsAtEnd () {
	return this->mAtEndOfOutput && this->mCursor >= this->mKnownLength;
}

bool TQDeflateReader::Open ( TQStream& source ) {
	this->Close ();
	if ( inflateInit2 ( &this->mZStream, this->mWindowBits ) != Z_OK ) {
		memset ( &this->mZStream, 0, sizeof ( this->mZStream ));
		return false;
	}
	this->mInput = new ( std::nothrow ) uint8_t [ CHUNK_SIZE ];
	this->mCache = new ( std::nothrow ) uint8_t [ CHUNK_SIZE * 2 ];
	if ( !this->mInput || !this->mCache ) {
		inflateEnd ( &this->mZStream );
		this->mSource = nullptr;
		this->Close ();
		return false;
	}
	this->Attach ( source );
	this->mChunks [ 0 ].mData = this->mCache;
	this->mChunks [ 1 ].mData = this->mCache + CHUNK_SIZE;
	return true;
}

uint32_t TQDeflateReader::ReadBytes ( void* buffer, uint32_t size ) {
	if ( !this->mSource || size == 0 ) return 0;

	uint8_t* out = static_cast < uint8_t* >( buffer );
	uint32_t count = 0;
	while ( count < size ) {
		uint32_t index = this->mCursor / CHUNK_SIZE;
		if ( !this->AffirmChunk ( index )) break;
		if ( this->mAtEndOfOutput && this->mCursor >= this->mKnownLength ) {
			this->mCursor = this->mKnownLength;
			break;
		}
		const Chunk& chunk = this->mChunks [ index & 1 ];
		uint32_t offset = this->mCursor - chunk.mStart;
		if ( offset >= chunk.mSize ) break;
		uint32_t span = chunk.mSize - offset;
		if ( span > size - count ) span = size - count;
		memcpy ( out + count, chunk.mData + offset, span );
		count += span;
		this->mCursor += span;
	}
	if ( this->mCursor > this->mFurthest ) {
		this->mFurthest = this->mCursor;
	}
	return count;
}

void TQDeflateReader::SetError ( int code ) {
	if ( this->mError == Z_OK ) {
		this->mError = code;
		TQLog::Print ( "%s\n", TQZip::ErrorString ( code ));
	}
}

int TQDeflateReader::SetCursor ( uint32_t position ) {
	this->mCursor = position;
	return 0;
}
