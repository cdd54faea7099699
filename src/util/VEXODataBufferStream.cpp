// VEXODataBufferStream: holding a data buffer from open to close.
#include "util/VEXODataBufferStream.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaFactoryClass.h"
#include "core/VEXOLuaSetup.h"
#include "util/VEXODataBuffer.h"

//================================================================//
// lua
//================================================================//

//----------------------------------------------------------------//
// dataBufferStream:close ()
int VEXODataBufferStream::_close ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXODataBufferStream, "U" )
	self->Close ();
	return 0;
}

//----------------------------------------------------------------//
// dataBufferStream:open ( dataBuffer )
int VEXODataBufferStream::_open ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXODataBufferStream, "UU" )

	VEXODataBuffer* dataBuffer = state.GetLuaObject < VEXODataBuffer >( 2, true );
	if ( !dataBuffer ) {
		self->Close ();
		return 0;
	}
	self->Open ( *dataBuffer );
	state.Push ( true );
	return 1;
}

//================================================================//
// VEXODataBufferStream
//================================================================//

//----------------------------------------------------------------//
void VEXODataBufferStream::Close () {

	if ( !this->mDataBuffer ) return;

	this->mLockedBytes.mBytes.SetBuffer ( nullptr, 0, 0 );
	this->mLockedBytes.mDataBuffer = nullptr;
	this->SetStream ( nullptr );
	this->mDataBuffer->RemoveStreamHold ();
	this->LuaRelease ( this->mDataBuffer );
	this->mDataBuffer = nullptr;
}

//----------------------------------------------------------------//
VEXOLuaClass* VEXODataBufferStream::GetLuaClass () {
	return AffirmGlobal < VEXOLuaFactoryClass < VEXODataBufferStream > >();
}

//----------------------------------------------------------------//
void VEXODataBufferStream::Open ( VEXODataBuffer& dataBuffer ) {

	this->Close ();
	this->LuaRetain ( &dataBuffer );
	this->mDataBuffer = &dataBuffer;

	void* bytes;
	uint32_t size;
	dataBuffer.AddStreamHold ( &bytes, &size );
	this->mLockedBytes.mBytes.SetBuffer ( bytes, size, size );
	this->mLockedBytes.mDataBuffer = &dataBuffer;
	this->SetStream ( &this->mLockedBytes );
}

//----------------------------------------------------------------//
uint32_t VEXODataBufferStream::LockedBytes::ReadBytes ( void* buffer, uint32_t size ) {

	this->mDataBuffer->Lock ( nullptr, nullptr );
	uint32_t read = this->mBytes.ReadBytes ( buffer, size );
	this->mDataBuffer->Unlock ();
	return read;
}

//----------------------------------------------------------------//
void VEXODataBufferStream::RegisterLuaFuncs ( VEXOLuaState& state ) {

	luaL_Reg regTable [] = {
		{ "close",			_close },
		{ "open",			_open },
		{ nullptr, nullptr }
	};
	luaL_register ( state, nullptr, regTable );
}

//----------------------------------------------------------------//
VEXODataBufferStream::VEXODataBufferStream () {

	this->SetType < VEXODataBufferStream, VEXOStream >( this );
}

//----------------------------------------------------------------//
VEXODataBufferStream::~VEXODataBufferStream () {

	this->Close ();
}

//----------------------------------------------------------------//
uint32_t VEXODataBufferStream::LockedBytes::WriteBytes ( const void* buffer, uint32_t size ) {

	this->mDataBuffer->Lock ( nullptr, nullptr );
	uint32_t written = this->mBytes.WriteBytes ( buffer, size );
	this->mDataBuffer->Unlock ();
	return written;
}
