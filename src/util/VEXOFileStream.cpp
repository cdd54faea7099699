// VEXOFileStream: opening and closing a file stream.
#include "util/VEXOFileStream.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaFactoryClass.h"
#include "core/VEXOLuaSetup.h"

//================================================================//
// lua
//================================================================//

//----------------------------------------------------------------//
// fileStream:close ()
int VEXOFileStream::_close ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOFileStream, "U" )
	self->Close ();
	return 0;
}

//----------------------------------------------------------------//
// fileStream:open ( fileName [, mode ] )
int VEXOFileStream::_open ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOFileStream, "US" )
	const char* fileName = state.GetValue < const char* >( 2, "" );
	state.Push ( self->Open ( fileName, state.GetValue < uint32_t >( 3, READ )));
	return 1;
}

//================================================================//
// VEXOFileStream
//================================================================//

//----------------------------------------------------------------//
void VEXOFileStream::Close () {

	this->mFileStream.Close ();
	this->SetStream ( nullptr );
}

//----------------------------------------------------------------//
VEXOLuaClass* VEXOFileStream::GetLuaClass () {
	return AffirmGlobal < VEXOLuaFactoryClass < VEXOFileStream > >();
}

//----------------------------------------------------------------//
bool VEXOFileStream::Open ( const char* fileName, uint32_t mode ) {

	this->Close ();
	bool opened = this->mFileStream.Open ( fileName, mode );
	this->SetStream ( &this->mFileStream );
	return opened;
}

//----------------------------------------------------------------//
void VEXOFileStream::RegisterLuaClass ( VEXOLuaState& state ) {

	state.SetField ( -1, "APPEND",				( uint32_t )APPEND );
	state.SetField ( -1, "READ",				( uint32_t )READ );
	state.SetField ( -1, "READ_WRITE",			( uint32_t )READ_WRITE );
	state.SetField ( -1, "READ_WRITE_AFFIRM",	( uint32_t )READ_WRITE_AFFIRM );
	state.SetField ( -1, "READ_WRITE_NEW",		( uint32_t )READ_WRITE_NEW );
	state.SetField ( -1, "WRITE",				( uint32_t )WRITE );
}

//----------------------------------------------------------------//
void VEXOFileStream::RegisterLuaFuncs ( VEXOLuaState& state ) {

	luaL_Reg regTable [] = {
		{ "close",			_close },
		{ "open",			_open },
		{ nullptr, nullptr }
	};
	luaL_register ( state, nullptr, regTable );
}

//----------------------------------------------------------------//
VEXOFileStream::VEXOFileStream () {

	this->SetType < VEXOFileStream, VEXOStream >( this );
}

//----------------------------------------------------------------//
VEXOFileStream::~VEXOFileStream () {

	this->Close ();
}
