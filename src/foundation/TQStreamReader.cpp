// TQStreamReader: the attachment to a source every decoder shares.
#include "foundation/TQStreamReader.h"

// Ties a decoder to its source: Open closes first, which puts mCursor back to 0, then Attach notes
// the source's current position as mBase; without a source the caps are 0.
void TQStreamReader::Attach ( TQStream& source ) {
	this->mSource = &source;
	this->mBase = source.GetCursor ();
}

void TQStreamReader::Close () {
	this->mSource = nullptr;
	this->mBase = 0;
	this->mCursor = 0;
}

uint32_t TQStreamReader::GetCaps () {
	return this->mSource ? this->mOpenCaps : 0;
}

uint32_t TQStreamReader::GetCursor () {
	return this->mCursor;
}

bool TQStreamReader::Open ( TQStream& source ) {
	this->Close ();
	this->Attach ( source );
	return true;
}
