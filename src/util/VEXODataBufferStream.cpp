// VEXODataBufferStream: holding a data buffer from open to close.
#include "util/VEXODataBufferStream.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaBinding.h"
#include "util/VEXODataBuffer.h"

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXODataBufferStream, VEXOStream ) {

	//----------------------------------------------------------------//
	// dataBufferStream:open ( dataBuffer )
	static int _open ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXODataBufferStream, "UU" )

		VEXODataBuffer* dataBuffer;
		if ( !VEXOLuaBinder::ReadObject ( state, 2, dataBuffer )) return 0;
		// A read that succeeds but yields no buffer acts as a close and returns nothing to the
		// script; a failed read above leaves the current hold alone.
		if ( !dataBuffer ) {
			self->Close ();
			return 0;
		}
		self->Open ( *dataBuffer );
		state.Push ( true );
		return 1;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Method < &VEXODataBufferStream::Close >( "close" ),
		Handler ( "open", _open ),
	};
};

//================================================================//
// VEXODataBufferStream
//================================================================//

//----------------------------------------------------------------//
void VEXODataBufferStream::Close () {

	// Open and the destructor also come through here, so a stream that holds nothing must return
	// early; each hold is given back once.
	if ( !this->mDataBuffer ) return;

	// The block is let go before the hold: once the count drops to 0, another thread may replace
	// the bytes this pointer refers to.
	this->mLockedBytes.mBytes.SetBuffer ( nullptr, 0, 0 );
	this->mLockedBytes.mDataBuffer = nullptr;
	this->SetStream ( nullptr );
	this->mDataBuffer->RemoveStreamHold ();
	this->LuaRelease ( this->mDataBuffer );
	this->mDataBuffer = nullptr;
}

//----------------------------------------------------------------//
void VEXODataBufferStream::Open ( VEXODataBuffer& dataBuffer ) {

	// Reopening on the same buffer takes its hold count from 1 to 0 and back to 1; without this it
	// would reach 2, and one close would leave the buffer refusing replacement.
	this->Close ();
	this->LuaRetain ( &dataBuffer );
	this->mDataBuffer = &dataBuffer;

	void* bytes;
	uint32_t size;
	// Pointer and count are taken under one lock, so no replacement can slip in between.
	dataBuffer.AddStreamHold ( &bytes, &size );
	this->mLockedBytes.mBytes.SetBuffer ( bytes, size, size );
	this->mLockedBytes.mDataBuffer = &dataBuffer;
	this->SetStream ( &this->mLockedBytes );
}

//----------------------------------------------------------------//
uint32_t VEXODataBufferStream::LockedBytes::ReadBytes ( void* buffer, uint32_t size ) {

	// The hold fixes only the place and size of the bytes; the lock keeps another stream's write
	// from changing them during the copy.
	this->mDataBuffer->Lock ( nullptr, nullptr );
	uint32_t read = this->mBytes.ReadBytes ( buffer, size );
	this->mDataBuffer->Unlock ();
	return read;
}

//----------------------------------------------------------------//
VEXODataBufferStream::VEXODataBufferStream () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXODataBufferStream::~VEXODataBufferStream () {

	// A hold left behind would make the buffer refuse Clear and Load from then on.
	this->Close ();
}

//----------------------------------------------------------------//
uint32_t VEXODataBufferStream::LockedBytes::WriteBytes ( const void* buffer, uint32_t size ) {

	// Save writes the bytes out under this same lock, so a background save cannot catch this write
	// half done.
	this->mDataBuffer->Lock ( nullptr, nullptr );
	uint32_t written = this->mBytes.WriteBytes ( buffer, size );
	this->mDataBuffer->Unlock ();
	return written;
}
