// TQByteStream: reads and writes within a caller's buffer.
#include "foundation/TQByteStream.h"

#include <cstring>

// The answer ignores the cursor: a full writable buffer still reports CAN_WRITE, though the next
// WriteBytes there returns 0.
uint32_t TQByteStream::GetCaps () {
	if ( !this->mBuffer ) return 0;
	return this->mReadOnly ? ( CAN_READ | CAN_SEEK ) : ( CAN_READ | CAN_WRITE | CAN_SEEK );
}

uint32_t TQByteStream::GetCursor () {
	return this->mCursor;
}

uint32_t TQByteStream::GetLength () {
	return this->mLength;
}

uint32_t TQByteStream::ReadBytes ( void* buffer, uint32_t size ) {
	// SetCursor may leave the cursor between the readable length and the capacity. That must end
	// here, since the unsigned subtraction below would wrap.
	if ( !this->mBuffer || this->mCursor >= this->mLength ) return 0;
	uint32_t available = this->mLength - this->mCursor;
	if ( size > available ) size = available;
	memcpy ( buffer, this->mBuffer + this->mCursor, size );
	this->mCursor += size;
	return size;
}

void TQByteStream::SetBuffer ( const void* buffer, uint32_t length ) {
	// The const is cast away to share one setup path. mReadOnly must be set after this call, which
	// clears it; the flag is what makes WriteBytes refuse.
	this->SetBuffer ( const_cast < void* >( buffer ), length, length );
	this->mReadOnly = true;
}

void TQByteStream::SetBuffer ( void* buffer, uint32_t capacity, uint32_t length ) {
	this->mBuffer = static_cast < uint8_t* >( buffer );
	// A null buffer forces capacity 0, which in turn holds length and cursor at 0.
	this->mCapacity = buffer ? capacity : 0;
	this->mLength = length < this->mCapacity ? length : this->mCapacity;
	this->mCursor = 0;
	this->mReadOnly = false;
}

int TQByteStream::SetCursor ( uint32_t position ) {
	// A cursor past the capacity would let the next write run off the buffer.
	this->mCursor = position < this->mCapacity ? position : this->mCapacity;
	return 0;
}

void TQByteStream::SetLength ( uint32_t length ) {
	this->mLength = length < this->mCapacity ? length : this->mCapacity;
}

uint32_t TQByteStream::WriteBytes ( const void* buffer, uint32_t size ) {
	if ( !this->mBuffer || this->mReadOnly || this->mCursor >= this->mCapacity ) return 0;
	uint32_t room = this->mCapacity - this->mCursor;
	if ( size > room ) size = room;
	if ( size == 0 ) return 0;
	memcpy ( this->mBuffer + this->mCursor, buffer, size );
	this->mCursor += size;
	// Overwriting keeps the length: with length 10, 4 bytes at 3 leave it at 10, while 4 bytes at
	// 8 raise it to 12.
	if ( this->mCursor > this->mLength ) {
		this->mLength = this->mCursor;
	}
	return size;
}
