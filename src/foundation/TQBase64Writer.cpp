// TQBase64Writer: group-wise base64 encoding.
#include "foundation/TQBase64Writer.h"

#include <cstring>

// Gathers bytes in mPending until three are held and sends them on as four characters, while Close
// pads and writes what is left, which the destructor relies on for the tail.
TQBase64Writer::~TQBase64Writer () {
	this->Close ();
}

void TQBase64Writer::Close () {
	if ( this->mDestination && this->mPendingCount ) {
		uint8_t characters [ 4 ];
		this->mCodec.EncodeBlock ( this->mPending, this->mPendingCount, characters );
		this->mDestination->WriteBytes ( characters, 4 );
	}
	// Cleared so that a second Close, such as the destructor's, does not write the tail again.
	this->mPendingCount = 0;
	TQStreamWriter::Close ();
}

uint32_t TQBase64Writer::WriteBytes ( const void* buffer, uint32_t size ) {
	if ( !this->mDestination || size == 0 ) return 0;

	const uint8_t* in = static_cast < const uint8_t* >( buffer );
	uint32_t consumed = 0;
	while ( consumed < size ) {
		uint32_t held = this->mPendingCount;
		// With 2 bytes held and 5 given, the loop takes 1, then 3, and leaves the last 1 pending.
		uint32_t take = 3 - held;
		if ( take > size - consumed ) take = size - consumed;
		memcpy ( this->mPending + held, in + consumed, take );
		this->mPendingCount += take;
		if ( this->mPendingCount < 3 ) {
			consumed += take;
			break;
		}

		uint8_t characters [ 4 ];
		this->mCodec.EncodeBlock ( this->mPending, 3, characters );
		if ( this->mDestination->WriteBytes ( characters, 4 ) < 4 ) {
			// The bytes held from earlier writes stay pending; this call's part
			// of the group is reported as not taken.
			this->mPendingCount = held;
			break;
		}
		consumed += take;
		this->mPendingCount = 0;
	}
	this->mAccepted += consumed;
	return consumed;
}
