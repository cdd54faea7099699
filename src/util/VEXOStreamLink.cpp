// VEXOStreamLink: forwarding to a Lua stream's foundation stream while it stays.
#include "util/VEXOStreamLink.h"

#include "util/VEXOStream.h"

//----------------------------------------------------------------//
bool VEXOStreamLink::Flush () {
	TQStream* target = this->Target ();
	// With no target there is nothing left to flush, so this answers true, while a read or write
	// through the same link moves 0 bytes.
	return !target || target->Flush ();
}

//----------------------------------------------------------------//
uint32_t VEXOStreamLink::GetCaps () {
	TQStream* target = this->Target ();
	return target ? target->GetCaps () : 0;
}

//----------------------------------------------------------------//
uint32_t VEXOStreamLink::GetCursor () {
	TQStream* target = this->Target ();
	return target ? target->GetCursor () : 0;
}

//----------------------------------------------------------------//
uint32_t VEXOStreamLink::GetLength () {
	TQStream* target = this->Target ();
	return target ? target->GetLength () : 0;
}

//----------------------------------------------------------------//
bool VEXOStreamLink::IsAtEnd () {
	TQStream* target = this->Target ();
	// A link that has lost its target reports the end, so a loop that reads until then stops
	// instead of repeating reads of 0 bytes.
	return target ? target->IsAtEnd () : true;
}

//----------------------------------------------------------------//
void VEXOStreamLink::Link ( VEXOStream& stream ) {
	this->mStream = &stream;
	// The version is taken here, so the stream has to be open already: opening it after this call
	// changes the version and leaves the link without a target.
	this->mVersion = stream.GetStreamVersion ();
}

//----------------------------------------------------------------//
uint32_t VEXOStreamLink::ReadBytes ( void* buffer, uint32_t size ) {
	TQStream* target = this->Target ();
	return target ? target->ReadBytes ( buffer, size ) : 0;
}

//----------------------------------------------------------------//
int VEXOStreamLink::SetCursor ( uint32_t position ) {
	TQStream* target = this->Target ();
	return target ? target->SetCursor ( position ) : -1;
}

//----------------------------------------------------------------//
TQStream* VEXOStreamLink::Target () const {
	// The version is compared on every call because the stream object outlives its foundation
	// stream. GetStream can still answer null after a match, when a stacked stream finds its own
	// source gone and closes itself.
	if ( !this->mStream || ( this->mStream->GetStreamVersion () != this->mVersion )) return nullptr;
	return this->mStream->GetStream ();
}

//----------------------------------------------------------------//
void VEXOStreamLink::Unlink () {
	this->mStream = nullptr;
}

//----------------------------------------------------------------//
uint32_t VEXOStreamLink::WriteBytes ( const void* buffer, uint32_t size ) {
	TQStream* target = this->Target ();
	return target ? target->WriteBytes ( buffer, size ) : 0;
}
