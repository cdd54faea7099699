// VEXODataBuffer: loading and in-place transforms under the buffer's lock.
#include "util/VEXODataBuffer.h"

#include "foundation/TQByteStream.h"
#include "foundation/TQDeflateReader.h"
#include "foundation/TQFileStream.h"
#include "foundation/TQMemStream.h"
#include "foundation/TQStreamReader.h"

#include <cstring>

//----------------------------------------------------------------//
bool VEXODataBuffer::Decode ( TQStreamReader& reader ) {

	std::lock_guard < std::mutex > lock ( this->mMutex );

	// The reader works on the buffer's own block; only the result is copied.
	TQByteStream source;
	source.SetBuffer ( this->mBytes.Data (), this->mBytes.Size ());
	TQMemStream result;
	bool ok = reader.Open ( source );
	if ( ok ) {
		result.WriteStream ( reader );
		ok = !reader.HasError ();
		reader.Close ();
	}
	// Partial output is no use to anyone, and replacing the input by it would
	// lose the only copy of the data that failed.
	if ( !ok ) return false;

	TQLeanArray < unsigned char > bytes;
	bytes.Init ( result.GetLength ());
	result.Seek ( 0, SEEK_SET );
	result.ReadBytes ( bytes.Data (), bytes.Size ());
	this->mBytes = std::move ( bytes );
	return true;
}

//----------------------------------------------------------------//
bool VEXODataBuffer::Inflate ( int windowBits ) {

	TQDeflateReader reader;
	reader.SetWindowBits ( windowBits );
	return this->Decode ( reader );
}

//----------------------------------------------------------------//
void VEXODataBuffer::Load ( const void* bytes, uint32_t size ) {

	TQLeanArray < unsigned char > copy;
	copy.Init ( bytes ? size : 0 );
	if ( copy.Size ()) {
		memcpy ( copy.Data (), bytes, copy.Size ());
	}
	std::lock_guard < std::mutex > lock ( this->mMutex );
	this->mBytes = std::move ( copy );
}

//----------------------------------------------------------------//
bool VEXODataBuffer::LoadFile ( const char* fileName ) {

	TQFileStream file;
	if ( !fileName || !file.Open ( fileName, TQFileStream::READ )) return false;

	// The length is the file's when it was opened.
	TQLeanArray < unsigned char > bytes;
	bytes.Init ( file.GetLength ());
	bytes.Resize ( file.ReadBytes ( bytes.Data (), bytes.Size ()));

	std::lock_guard < std::mutex > lock ( this->mMutex );
	this->mBytes = std::move ( bytes );
	return true;
}

//----------------------------------------------------------------//
void VEXODataBuffer::Lock ( const void** bytes, uint32_t* size ) {

	this->mMutex.lock ();
	if ( bytes ) *bytes = this->mBytes.Data ();
	if ( size ) *size = this->mBytes.Size ();
}

//----------------------------------------------------------------//
void VEXODataBuffer::Unlock () {

	this->mMutex.unlock ();
}

//----------------------------------------------------------------//
VEXODataBuffer::VEXODataBuffer () {

	this->SetType < VEXODataBuffer, VEXOLuaObject >( this );
}

//----------------------------------------------------------------//
VEXODataBuffer::~VEXODataBuffer () {
}
