// TQStreamWriter: the attachment to a destination every encoder shares.
#include "foundation/TQStreamWriter.h"

// Ties an encoder to its destination: Open closes first, so mAccepted restarts at 0, and CAN_WRITE
// is reported just while a destination is set.
void TQStreamWriter::Close () {
	this->mDestination = nullptr;
	this->mAccepted = 0;
}

uint32_t TQStreamWriter::GetCaps () {
	return this->mDestination ? CAN_WRITE : 0;
}

uint32_t TQStreamWriter::GetCursor () {
	return this->mAccepted;
}

uint32_t TQStreamWriter::GetLength () {
	return this->mAccepted;
}

bool TQStreamWriter::Open ( TQStream& destination ) {
	this->Close ();
	this->mDestination = &destination;
	return true;
}
