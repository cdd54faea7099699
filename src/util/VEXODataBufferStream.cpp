// VEXODataBufferStream: holding a data buffer locked from open to close.
#include "util/VEXODataBufferStream.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaFactoryClass.h"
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

	this->mByteStream.SetBuffer ( nullptr, 0, 0 );
	this->SetStream ( nullptr );
	this->mDataBuffer->Unlock ();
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

	const void* bytes;
	uint32_t size;
	dataBuffer.Lock ( &bytes, &size );
	// The buffer's block is its own and writable; the lock hands it out as const
	// because most holders only read.
	this->mByteStream.SetBuffer ( const_cast < void* >( bytes ), size, size );
	this->SetStream ( &this->mByteStream );
}

//----------------------------------------------------------------//
void VEXODataBufferStream::RegisterLuaClass ( VEXOLuaState& state ) {

	VEXOStream::RegisterLuaClass ( state );
}

//----------------------------------------------------------------//
void VEXODataBufferStream::RegisterLuaFuncs ( VEXOLuaState& state ) {

	VEXOStream::RegisterLuaFuncs ( state );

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
