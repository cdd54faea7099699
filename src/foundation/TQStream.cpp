// TQStream: the base behaviour and the helpers shared by every stream.
#include "foundation/TQStream.h"

#include <algorithm>
#include <memory>
#include <new>

// Gives a byte stream its default behaviour and builds the shared helpers on a few virtual
// operations. A subclass that supplies just its caps and cursor moves no bytes, has no known
// length and cannot be positioned. The copying, printing and peeking helpers test GetCaps first
// and then work through ReadBytes, WriteBytes and Seek, so they suit whatever a subclass
// overrides. Failure shows as a short count, or as -1 from the seeking calls.
bool TQStream::Flush () {
	return true;
}

uint32_t TQStream::GetLength () {
	return UNKNOWN_SIZE;
}

// With an unknown length the cursor is compared with UNKNOWN_SIZE, so the result stays false after
// the data has run out; there a short ReadBytes marks the end.
bool TQStream::IsAtEnd () {
	return this->GetCursor () == this->GetLength ();
}

uint32_t TQStream::PeekBytes ( void* buffer, uint32_t size ) {
	uint32_t caps = this->GetCaps ();
	// Both bits must be set: with CAN_READ alone the mask gives 0x01, not 0x05, and the call
	// returns before a byte is consumed.
	if (( caps & ( CAN_READ | CAN_SEEK )) != ( CAN_READ | CAN_SEEK )) return 0;
	uint32_t cursor = this->GetCursor ();
	uint32_t count = this->ReadBytes ( buffer, size );
	// Going back passes the bounds test in Seek even when the length is unknown, because the
	// target is not beyond the cursor.
	this->Seek ( cursor, SEEK_SET );
	return count;
}

uint32_t TQStream::Print ( const char* format, ... ) {
	va_list args;
	va_start ( args, format );
	uint32_t count = this->PrintVar ( format, args );
	va_end ( args );
	return count;
}

uint32_t TQStream::PrintVar ( const char* format, va_list args ) {
	if ( !( this->GetCaps () & CAN_WRITE )) return 0;

	char buffer [ 1024 ];
	va_list retry;
	// The first vsnprintf uses up args, so a second pass needs a copy taken beforehand.
	va_copy ( retry, args );
	int length = vsnprintf ( buffer, sizeof ( buffer ), format, args );

	uint32_t count = 0;
	// The length excludes the closing zero: 1023 characters fit here, while 1024 go to the heap
	// branch with room for 1025. A negative length, a format error, enters neither branch and
	// leaves the count 0.
	if ( length >= 0 && ( size_t )length < sizeof ( buffer )) {
		count = length ? this->WriteBytes ( buffer, ( uint32_t )length ) : 0;
	}
	else if ( length > 0 ) {
		// vsnprintf reports the full length, so one retry with that much room fits.
		size_t size = ( size_t )length + 1;
		std::unique_ptr < char[] > heap ( new char [ size ]);
		int written = vsnprintf ( heap.get (), size, format, retry );
		if ( written > 0 && ( size_t )written < size ) {
			count = this->WriteBytes ( heap.get (), ( uint32_t )written );
		}
	}
	va_end ( retry );
	return count;
}

bool TQStream::ReadBool ( bool value ) {
	uint8_t byte;
	if ( this->ReadBytes ( &byte, 1 ) == 1 ) {
		return byte != 0;
	}
	return value;
}

uint32_t TQStream::ReadBytes ( void* buffer, uint32_t size ) {
	return 0;
}

STLString TQStream::ReadRest ( uint32_t limit ) {
	static const uint32_t CHUNK_SIZE = 64 * 1024;
	STLString bytes;
	// Memory that runs short ends the read as the stream's end would: the
	// caller sees fewer bytes than it asked for.
	try {
		while ( bytes.size () < limit ) {
			size_t base = bytes.size ();
			// The last chunk shrinks to what the limit leaves: a limit of 100000 is read as 65536
			// and then 34464 bytes.
			uint32_t chunk = std::min < uint32_t >( CHUNK_SIZE, limit - ( uint32_t )base );
			bytes.resize ( base + chunk );
			uint32_t count = this->ReadBytes ( &bytes [ base ], chunk );
			// Cuts off the part of the chunk that was not filled, so the result holds just the
			// bytes that arrived.
			bytes.resize ( base + count );
			if ( count < chunk ) break;
		}
	}
	catch ( const std::bad_alloc& ) {
	}
	return bytes;
}

// The cursor moves past everything read, including bytes after the zero: a 6-byte field holding
// "ab", a zero and three more bytes gives "ab" and is consumed whole.
STLString TQStream::ReadString ( uint32_t size ) {
	STLString text = this->ReadRest ( size );
	size_t end = text.find ( '\0' );
	if ( end != STLString::npos ) text.resize ( end );
	return text;
}

int TQStream::Seek ( long offset, int origin ) {
	if ( !( this->GetCaps () & CAN_SEEK )) return -1;

	uint32_t cursor = this->GetCursor ();
	uint32_t length = this->GetLength ();
	uint32_t target = 0;

	// Positions are 32-bit: an offset before the start wraps to a huge target
	// and is refused by the bounds test below.
	switch ( origin ) {
		case SEEK_SET:
			target = ( uint32_t )offset;
			break;
		case SEEK_CUR:
			// Unsigned addition wraps, which makes negative offsets work: cursor 10 with offset -4
			// gives 6, while -12 gives 0xFFFFFFFE.
			target = cursor + ( uint32_t )offset;
			break;
		case SEEK_END:
			if ( length == UNKNOWN_SIZE ) return -1;
			target = length + ( uint32_t )offset;
			break;
		default:
			return this->SetCursor ( 0 );
	}

	// Moving back or staying put needs no known length; moving forward does, and may go as far as
	// the end itself.
	if ( target <= cursor || ( length != UNKNOWN_SIZE && target <= length )) {
		return this->SetCursor ( target );
	}
	return -1;
}

int TQStream::SetCursor ( uint32_t position ) {
	return -1;
}

uint32_t TQStream::WriteBytes ( const void* buffer, uint32_t size ) {
	return 0;
}

uint32_t TQStream::WriteStream ( TQStream& source ) {
	if ( !( source.GetCaps () & CAN_READ ) || !( this->GetCaps () & CAN_WRITE )) return 0;

	char buffer [ 1024 ];
	uint32_t total = 0;
	for ( ;; ) {
		uint32_t read = source.ReadBytes ( buffer, sizeof ( buffer ));
		if ( read == 0 ) break;
		uint32_t written = this->WriteBytes ( buffer, read );
		total += written;
		// A short write means the destination takes no more, and a short read is taken as the
		// source's end, which saves one more read.
		if ( written < read || read < sizeof ( buffer )) break;
	}
	return total;
}

uint32_t TQStream::WriteStream ( TQStream& source, uint32_t size ) {
	if ( !( source.GetCaps () & CAN_READ ) || !( this->GetCaps () & CAN_WRITE )) return 0;

	char buffer [ 1024 ];
	uint32_t total = 0;
	uint32_t copied = 0;
	while ( copied < size ) {
		uint32_t block = size - copied;
		// A size of 2500 is copied as blocks of 1024, 1024 and 452, so the source is not read
		// beyond the requested size.
		if ( block > sizeof ( buffer )) block = sizeof ( buffer );
		uint32_t read = source.ReadBytes ( buffer, block );
		if ( read == 0 ) break;
		uint32_t written = this->WriteBytes ( buffer, read );
		total += written;
		// Progress counts bytes taken from the source, while the result counts bytes the
		// destination accepted; they differ after a short write, which ends the loop.
		copied += read;
		if ( written < read || read < block ) break;
	}
	return total;
}
