// TQMemStream: chunked growable memory.
#include "foundation/TQMemStream.h"

#include <cstring>
#include <new>
#include <utility>

// Stores a byte stream in separate chunks, turning the cursor into a chunk index and an offset by
// division. ReadBytes and WriteBytes clip the size first, then share this walk, which checks no
// bounds and needs the chunks to exist. WriteBytes obtains them through Reserve, which gets
// pointer slots from ReserveTable. With 2048-byte chunks, 100 bytes at cursor 2000 are copied as
// 48 and then 52.
template < typename COPY >
void TQMemStream::WalkChunks ( uint32_t size, COPY copy ) {
	uint32_t done = 0;
	while ( done < size ) {
		uint32_t offset = this->mCursor % this->mChunkSize;
		uint32_t span = this->mChunkSize - offset;
		if ( span > size - done ) span = size - done;
		copy ( this->mChunks [ this->mCursor / this->mChunkSize ] + offset, done, span );
		done += span;
		this->mCursor += span;
	}
}

TQMemStream::~TQMemStream () {
	this->Clear ();
}

void TQMemStream::Clear () {
	for ( uint32_t i = 0; i < this->mChunkCount; ++i ) {
		delete[] this->mChunks [ i ];
	}
	delete[] this->mChunks;
	this->mChunks = nullptr;
	this->mChunkCount = 0;
	this->mTableSize = 0;
	this->mCursor = 0;
	this->mLength = 0;
	this->mRanShort = false;
}

TQMemStream& TQMemStream::operator= ( TQMemStream&& other ) noexcept {
	if ( this == &other ) return *this;
	this->Clear ();
	this->mChunkSize = other.mChunkSize;
	this->mChunkCount = std::exchange ( other.mChunkCount, 0 );
	this->mTableSize = std::exchange ( other.mTableSize, 0 );
	this->mChunks = std::exchange ( other.mChunks, nullptr );
	this->mCursor = std::exchange ( other.mCursor, 0 );
	this->mLength = std::exchange ( other.mLength, 0 );
	this->mRanShort = std::exchange ( other.mRanShort, false );
	return *this;
}

uint32_t TQMemStream::GetCaps () {
	return CAN_READ | CAN_WRITE | CAN_SEEK;
}

uint32_t TQMemStream::GetCursor () {
	return this->mCursor;
}

uint32_t TQMemStream::GetLength () {
	return this->mLength;
}

uint32_t TQMemStream::ReadBytes ( void* buffer, uint32_t size ) {
	if ( this->mCursor >= this->mLength ) return 0;
	uint32_t available = this->mLength - this->mCursor;
	if ( size > available ) size = available;

	uint8_t* out = static_cast < uint8_t* >( buffer );
	this->WalkChunks ( size, [ out ]( uint8_t* chunkBytes, uint32_t done, uint32_t span ) {
		memcpy ( out + done, chunkBytes, span );
	});
	return size;
}

bool TQMemStream::Reserve ( uint32_t length ) {
	if ( length <= this->mLength ) return true;

	// The division rounds down and one is added, so a length of exactly 2048 with 2048-byte chunks
	// asks for two chunks.
	uint64_t needed = (( uint64_t )length / this->mChunkSize ) + 1;
	if ( needed <= this->mChunkCount ) return true;
	if (( needed > UINT32_MAX ) || !this->ReserveTable (( uint32_t )needed )) return false;

	for ( ; this->mChunkCount < needed; ++this->mChunkCount ) {
		// Chunks start zeroed, so a gap left by writing beyond the length reads back as zeros. The
		// count rises only after a chunk is stored, so on failure the earlier ones stay usable and
		// Clear frees them.
		uint8_t* chunk = new ( std::nothrow ) uint8_t [ this->mChunkSize ]();
		if ( !chunk ) return false;
		this->mChunks [ this->mChunkCount ] = chunk;
	}
	return true;
}

bool TQMemStream::ReserveTable ( uint32_t count ) {
	if ( count <= this->mTableSize ) return true;

	// Doubling: a table sized to each refill would be copied whole on every
	// one, which made a stream written in small pieces quadratic.
	uint64_t doubled = ( uint64_t )this->mTableSize * 2;
	// A full table of 4 asked for 5 entries grows to 8, but asked for 20 it grows to exactly 20.
	uint32_t size = doubled > count ? ( uint32_t )( doubled < UINT32_MAX ? doubled : UINT32_MAX ) : count;
	uint8_t** table = new ( std::nothrow ) uint8_t* [ size ];
	// When the doubled table cannot be allocated, the exact count may still fit.
	if ( !table && ( size > count )) {
		size = count;
		table = new ( std::nothrow ) uint8_t* [ size ];
	}
	if ( !table ) return false;

	if ( this->mChunkCount ) {
		memcpy ( table, this->mChunks, this->mChunkCount * sizeof ( uint8_t* ));
	}
	delete[] this->mChunks;
	this->mChunks = table;
	this->mTableSize = size;
	return true;
}

int TQMemStream::SetCursor ( uint32_t position ) {
	// Any position is accepted: past the length, reads return 0 and a write extends the stream.
	this->mCursor = position;
	return 0;
}

void TQMemStream::SetChunkSize ( uint32_t chunkSize ) {
	this->Clear ();
	this->mChunkSize = chunkSize ? chunkSize : DEFAULT_CHUNK_SIZE;
}

STLString TQMemStream::ToString () {
	STLString text;
	text.resize ( this->mLength );
	// ReadBytes starts at the cursor and advances it, so the position is saved and put back.
	uint32_t cursor = this->mCursor;
	this->mCursor = 0;
	this->ReadBytes ( &text [ 0 ], this->mLength );
	this->mCursor = cursor;
	return text;
}

uint32_t TQMemStream::WriteBytes ( const void* buffer, uint32_t size ) {
	if ( size == 0 ) return 0;
	// Positions are 32-bit: a write may not run past the last one.
	if ( size > UNKNOWN_SIZE - this->mCursor ) {
		size = UNKNOWN_SIZE - this->mCursor;
		this->mRanShort = true;
	}
	if ( !this->Reserve ( this->mCursor + size )) {
		this->mRanShort = true;
		// Out of memory: keep what fits in the chunks that exist.
		uint64_t room = ( uint64_t )this->mChunkCount * this->mChunkSize;
		// Three chunks of 2048 give 6144 bytes of room, so a write at cursor 6000 keeps at most
		// 144.
		if ( room <= this->mCursor ) return 0;
		if ( size > room - this->mCursor ) size = ( uint32_t )( room - this->mCursor );
	}

	const uint8_t* in = static_cast < const uint8_t* >( buffer );
	this->WalkChunks ( size, [ in ]( uint8_t* chunkBytes, uint32_t done, uint32_t span ) {
		memcpy ( chunkBytes, in + done, span );
	});
	// Overwriting bytes inside the stream leaves the length alone.
	if ( this->mCursor > this->mLength ) {
		this->mLength = this->mCursor;
	}
	return size;
}
