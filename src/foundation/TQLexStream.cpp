// TQLexStream: line counting over a source stream.
#include "foundation/TQLexStream.h"

// Keeps the line number in step with the source's cursor by passing bytes one at a time. ReadByte,
// ReadBytes and forward moves of SetCursor share ReadCountedByte, and UnreadByte undoes its count.
// The cursor belongs to the source, so moving the source directly changes the position without
// changing the line number.
uint32_t TQLexStream::GetCaps () {
	return this->mSource ? ( CAN_READ | CAN_SEEK ) : 0;
}

uint32_t TQLexStream::GetCursor () {
	return this->mSource ? this->mSource->GetCursor () : 0;
}

uint32_t TQLexStream::GetLength () {
	return this->mSource ? this->mSource->GetLength () : 0;
}

uint8_t TQLexStream::ReadByte () {
	uint8_t byte = 0;
	return this->ReadCountedByte ( byte ) ? byte : 0;
}

uint32_t TQLexStream::ReadBytes ( void* buffer, uint32_t size ) {
	if ( !this->mSource ) return 0;
	uint32_t cursor = this->GetCursor ();
	uint32_t length = this->GetLength ();
	// With an unknown length the request is not clipped, and the loop ends at the first byte that
	// cannot be read.
	if ( length != UNKNOWN_SIZE ) {
		uint32_t available = cursor < length ? length - cursor : 0;
		if ( size > available ) size = available;
	}
	uint8_t* out = static_cast < uint8_t* >( buffer );
	uint32_t count = 0;
	while ( count < size && this->ReadCountedByte ( out [ count ])) {
		++count;
	}
	return count;
}

bool TQLexStream::ReadCountedByte ( uint8_t& byte ) {
	if ( !this->mSource || this->mSource->ReadBytes ( &byte, 1 ) != 1 ) return false;
	if ( byte == '\n' ) {
		++this->mLineNumber;
	}
	return true;
}

int TQLexStream::SetCursor ( uint32_t position ) {
	if ( !this->mSource ) return -1;
	uint32_t cursor = this->mSource->GetCursor ();
	while ( cursor < position ) {
		uint8_t byte;
		if ( !this->ReadCountedByte ( byte )) return -1;
		cursor = this->mSource->GetCursor ();
	}
	while ( cursor > position ) {
		if ( !this->UnreadByte ()) return -1;
		cursor = this->mSource->GetCursor ();
	}
	return 0;
}

bool TQLexStream::UnreadByte () {
	if ( !this->mSource || this->mSource->Seek ( -1, SEEK_CUR ) != 0 ) return false;
	uint8_t byte = 0;
	if ( this->mSource->ReadBytes ( &byte, 1 ) != 1 ) return false;
	// Reading the byte to inspect it moved the cursor forward again, so a second step back is
	// needed.
	this->mSource->Seek ( -1, SEEK_CUR );
	if ( byte == '\n' ) {
		--this->mLineNumber;
	}
	return true;
}
