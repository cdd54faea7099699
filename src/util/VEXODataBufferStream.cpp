// VEXODataBufferStream: holding a data buffer locked from open to close.
#include "util/VEXODataBufferStream.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaFactoryClass.h"
#include "core/VEXOLuaSetup.h"
#include "util/VEXODataBuffer.h"

#include <map>

namespace {

//----------------------------------------------------------------//
// A buffer this thread's streams hold open. The buffer's lock is not
// recursive: a second stream on the same buffer shares the first one's
// hold instead of waiting on itself forever.
struct Hold {
	uint32_t		mStreams = 0;
	void*			mBytes = nullptr;
	uint32_t		mSize = 0;
};

thread_local std::map < VEXODataBuffer*, Hold > tHolds;

} // namespace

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

	std::map < VEXODataBuffer*, Hold >::iterator hold = tHolds.find ( this->mDataBuffer );
	if ( hold != tHolds.end () && --hold->second.mStreams == 0 ) {
		tHolds.erase ( hold );
		this->mDataBuffer->Unlock ();
	}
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

	Hold& hold = tHolds [ &dataBuffer ];
	if ( hold.mStreams++ == 0 ) {
		const void* bytes;
		dataBuffer.Lock ( &bytes, &hold.mSize );
		// The buffer's block is its own and writable; the lock hands it out as
		// const because most holders only read.
		hold.mBytes = const_cast < void* >( bytes );
	}
	this->mByteStream.SetBuffer ( hold.mBytes, hold.mSize, hold.mSize );
	this->SetStream ( &this->mByteStream );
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
