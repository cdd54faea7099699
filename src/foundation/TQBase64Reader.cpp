// TQBase64Reader: group-wise base64 decoding with random access.
#include "foundation/TQBase64Reader.h"

#include <cstring>

TQBase64Reader::~TQBase64Reader () {
	this->Close ();
}

void TQBase64Reader::Close () {
	this->mGroupIndex = -1;
	this->mGroupSize = 0;
	TQStreamReader::Close ();
}

uint32_t TQBase64Reader::GetLength () {
	return 0;
}

bool TQBase64Reader::IsAtEnd () {
	return false;
}

bool TQBase64Reader::LoadGroup ( uint32_t group ) {
	if ( this->mGroupIndex == group ) return true;

	// Sequential reads find the source already in place, so a source that
	// cannot seek still decodes front to back.
	uint64_t position = ( uint64_t )this->mBase + ( uint64_t )group * 4;
	if ( position > UNKNOWN_SIZE - 4 ) return false;
	if ( this->mSource->GetCursor () != position && this->mSource->Seek (( long )position, SEEK_SET ) != 0 ) {
		return false;
	}
	uint8_t characters [ 4 ] = { '=', '=', '=', '=' };
	this->mSource->ReadBytes ( characters, 4 );
	this->mGroupSize = this->mCodec.DecodeBlock ( characters, this->mGroup );
	this->mGroupIndex = group;
	return true;
}

uint32_t TQBase64Reader::ReadBytes ( void* buffer, uint32_t size ) {
	if ( !this->mSource ) return 0;

	uint8_t* out = static_cast < uint8_t* >( buffer );
	uint32_t count = 0;
	while ( count < size ) {
		if ( !this->LoadGroup ( this->mCursor / 3 )) break;
		uint32_t offset = this->mCursor % 3;
		if ( offset >= this->mGroupSize ) break;

		uint32_t span = this->mGroupSize - offset;
		if ( span > size - count ) span = size - count;
		memcpy ( out + count, this->mGroup + offset, span );
		count += span;
		this->mCursor += span;

		// A padded group is the last one.
		if ( this->mGroupSize < 3 ) break;
	}
	return count;
}

int TQBase64Reader::SetCursor ( uint32_t position ) {
	this->mCursor = position;
	return 0;
}
