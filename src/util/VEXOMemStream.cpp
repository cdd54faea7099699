// VEXOMemStream: opening, closing and reading back a memory stream.
#include "util/VEXOMemStream.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaFactoryClass.h"
#include "core/VEXOLuaSetup.h"

//================================================================//
// lua
//================================================================//

//----------------------------------------------------------------//
// memStream:close ()
int VEXOMemStream::_close ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOMemStream, "U" )
	self->Close ();
	return 0;
}

//----------------------------------------------------------------//
// memStream:getString ()
int VEXOMemStream::_getString ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOMemStream, "U" )
	if ( !self->mMemStream.GetLength ()) return 0;
	state.Push ( self->mMemStream.ToString ());
	return 1;
}

//----------------------------------------------------------------//
// memStream:open ( [ reserve [, chunkSize ]] )
int VEXOMemStream::_open ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOMemStream, "U" )
	// Both sizes are allocated, and zero-filled, at once.
	uint32_t reserve;
	uint32_t chunkSize;
	bool sized = VEXOLogMgr::CheckReserve ( state.GetValue < double >( 2, 0.0 ), 1, reserve, L )
		&& VEXOLogMgr::CheckReserve ( state.GetValue < double >( 3, DEFAULT_CHUNK_SIZE ), 1, chunkSize, L );
	state.Push ( sized && self->Open ( reserve, chunkSize ));
	return 1;
}

//================================================================//
// VEXOMemStream
//================================================================//

//----------------------------------------------------------------//
void VEXOMemStream::Close () {

	this->SetStream ( nullptr );
	this->mMemStream.Clear ();
}

//----------------------------------------------------------------//
VEXOLuaClass* VEXOMemStream::GetLuaClass () {
	return AffirmGlobal < VEXOLuaFactoryClass < VEXOMemStream > >();
}

//----------------------------------------------------------------//
bool VEXOMemStream::Open ( uint32_t reserve, uint32_t chunkSize ) {

	this->Close ();
	if ( !chunkSize ) return false;

	this->mMemStream.SetChunkSize ( chunkSize );
	this->mMemStream.Reserve ( reserve );
	this->SetStream ( &this->mMemStream );
	return true;
}

//----------------------------------------------------------------//
void VEXOMemStream::RegisterLuaClass ( VEXOLuaState& state ) {

	state.SetField ( -1, "DEFAULT_CHUNK_SIZE", DEFAULT_CHUNK_SIZE );
}

//----------------------------------------------------------------//
void VEXOMemStream::RegisterLuaFuncs ( VEXOLuaState& state ) {

	luaL_Reg regTable [] = {
		{ "close",			_close },
		{ "getString",		_getString },
		{ "open",			_open },
		{ nullptr, nullptr }
	};
	luaL_register ( state, nullptr, regTable );
}

//----------------------------------------------------------------//
VEXOMemStream::VEXOMemStream () {

	this->SetType < VEXOMemStream, VEXOStream >( this );
}

//----------------------------------------------------------------//
VEXOMemStream::~VEXOMemStream () {

	this->Close ();
}
