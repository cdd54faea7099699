// VEXOHashWriter: the algorithms scripts open, HMAC keys and the results.
#include "util/VEXOHashWriter.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaFactoryClass.h"
#include "core/VEXOLuaSetup.h"
#include "foundation/TQHashWriterAdler32.h"
#include "foundation/TQHashWriterCRC32.h"
#include "foundation/TQHashWriterDigest.h"
#include "foundation/TQHashWriterWhirlpool.h"

#include <algorithm>

//================================================================//
// lua
//================================================================//

//----------------------------------------------------------------//
// hashWriter:close ()
int VEXOHashWriter::_close ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOHashWriter, "U" )
	self->Close ();
	return 0;
}

//----------------------------------------------------------------//
// hashWriter:getChecksum ()
int VEXOHashWriter::_getChecksum ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOHashWriter, "U" )
	if ( !self->mHashWriter ) return 0;
	state.Push ( self->mHashWriter->GetChecksum ());
	return 1;
}

//----------------------------------------------------------------//
// hashWriter:getHash ()
int VEXOHashWriter::_getHash ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOHashWriter, "U" )
	if ( !self->mHashWriter ) return 0;
	self->PushHash ( state );
	return 1;
}

//----------------------------------------------------------------//
// hashWriter:getHashBase64 ()
int VEXOHashWriter::_getHashBase64 ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOHashWriter, "U" )
	if ( !self->mHashWriter ) return 0;
	self->PushHash ( state );
	if ( !state.Base64Encode ( -1 )) return 0;
	return 1;
}

//----------------------------------------------------------------//
// hashWriter:getHashHex ()
int VEXOHashWriter::_getHashHex ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOHashWriter, "U" )
	if ( !self->mHashWriter ) return 0;
	self->Close ();
	self->PushHash ( state );
	if ( !state.HexEncode ( -1 )) return 0;
	return 1;
}

//----------------------------------------------------------------//
// hashWriter:openAdler32 ( [ destination ] )
int VEXOHashWriter::_openAdler32 ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOHashWriter, "U" )
	return self->OpenFromLua ( state, new TQHashWriterAdler32 ());
}

//----------------------------------------------------------------//
// hashWriter:openCRC32 ( [ destination ] )
int VEXOHashWriter::_openCRC32 ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOHashWriter, "U" )
	return self->OpenFromLua ( state, new TQHashWriterCRC32 ());
}

//----------------------------------------------------------------//
// hashWriter:openCRC32b ( [ destination ] )
int VEXOHashWriter::_openCRC32b ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOHashWriter, "U" )
	TQHashWriterCRC32* hashWriter = new TQHashWriterCRC32 ();
	hashWriter->SetMode ( TQHashWriterCRC32::MODE_ZLIB );
	return self->OpenFromLua ( state, hashWriter );
}

//----------------------------------------------------------------//
// hashWriter:openMD5 ( [ destination ] )
int VEXOHashWriter::_openMD5 ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOHashWriter, "U" )
	return self->OpenFromLua ( state, new TQHashWriterMD5 ());
}

//----------------------------------------------------------------//
// hashWriter:openSHA1 ( [ destination ] )
int VEXOHashWriter::_openSHA1 ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOHashWriter, "U" )
	return self->OpenFromLua ( state, new TQHashWriterSHA1 ());
}

//----------------------------------------------------------------//
// hashWriter:openSHA224 ( [ destination ] )
int VEXOHashWriter::_openSHA224 ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOHashWriter, "U" )
	return self->OpenFromLua ( state, new TQHashWriterSHA224 ());
}

//----------------------------------------------------------------//
// hashWriter:openSHA256 ( [ destination ] )
int VEXOHashWriter::_openSHA256 ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOHashWriter, "U" )
	return self->OpenFromLua ( state, new TQHashWriterSHA256 ());
}

//----------------------------------------------------------------//
// hashWriter:openSHA384 ( [ destination ] )
int VEXOHashWriter::_openSHA384 ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOHashWriter, "U" )
	return self->OpenFromLua ( state, new TQHashWriterSHA384 ());
}

//----------------------------------------------------------------//
// hashWriter:openSHA512 ( [ destination ] )
int VEXOHashWriter::_openSHA512 ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOHashWriter, "U" )
	return self->OpenFromLua ( state, new TQHashWriterSHA512 ());
}

//----------------------------------------------------------------//
// hashWriter:openWhirlpool ( [ destination ] )
int VEXOHashWriter::_openWhirlpool ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOHashWriter, "U" )
	return self->OpenFromLua ( state, new TQHashWriterWhirlpool ());
}

//----------------------------------------------------------------//
// hashWriter:setHMACKey ( key )
int VEXOHashWriter::_setHMACKey ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOHashWriter, "US" )
	size_t size;
	const char* key = lua_tolstring ( L, 2, &size );
	self->SetHMACKey ( key, ( uint32_t )std::min < size_t >( size, UINT32_MAX ));
	return 0;
}

//================================================================//
// VEXOHashWriter
//================================================================//

//----------------------------------------------------------------//
void VEXOHashWriter::Close () {

	if ( this->mHashWriter ) {
		this->mHashWriter->Close ();
	}
}

//----------------------------------------------------------------//
VEXOLuaClass* VEXOHashWriter::GetLuaClass () {
	return AffirmGlobal < VEXOLuaFactoryClass < VEXOHashWriter > >();
}

//----------------------------------------------------------------//
void VEXOHashWriter::Open ( TQHashWriter* hashWriter, VEXOStream* destination ) {

	// Unfinished work of the previous algorithm is dropped, not finished.
	this->SetStream ( nullptr );
	delete this->mHashWriter;
	this->mHashWriter = hashWriter;
	this->mLink.Unlink ();
	if ( this->mDestination ) {
		this->LuaRelease ( this->mDestination );
		this->mDestination = nullptr;
	}

	if ( destination && destination->GetStream ()) {
		this->LuaRetain ( destination );
		this->mDestination = destination;
		this->mLink.Link ( *destination );
		hashWriter->Open ( this->mLink );
	}
	else {
		hashWriter->Open ();
	}
	this->SetStream ( hashWriter );
}

//----------------------------------------------------------------//
int VEXOHashWriter::OpenFromLua ( VEXOLuaState& state, TQHashWriter* hashWriter ) {

	this->Open ( hashWriter, state.GetLuaObject < VEXOStream >( 2, true ));
	state.Push ( true );
	return 1;
}

//----------------------------------------------------------------//
void VEXOHashWriter::PushHash ( VEXOLuaState& state ) {

	lua_pushlstring ( state, ( const char* )this->mHashWriter->GetHash (), this->mHashWriter->GetHashSize ());
}

//----------------------------------------------------------------//
void VEXOHashWriter::RegisterLuaFuncs ( VEXOLuaState& state ) {

	luaL_Reg regTable [] = {
		{ "close",				_close },
		{ "getChecksum",		_getChecksum },
		{ "getHash",			_getHash },
		{ "getHashBase64",		_getHashBase64 },
		{ "getHashHex",			_getHashHex },
		{ "openAdler32",		_openAdler32 },
		{ "openCRC32",			_openCRC32 },
		{ "openCRC32b",			_openCRC32b },
		{ "openMD5",			_openMD5 },
		{ "openSHA1",			_openSHA1 },
		{ "openSHA224",			_openSHA224 },
		{ "openSHA256",			_openSHA256 },
		{ "openSHA384",			_openSHA384 },
		{ "openSHA512",			_openSHA512 },
		{ "openWhirlpool",		_openWhirlpool },
		{ "setHMACKey",			_setHMACKey },
		{ nullptr, nullptr }
	};
	luaL_register ( state, nullptr, regTable );
}

//----------------------------------------------------------------//
// Restarting first means bytes written before the key never end up hashed
// ahead of the inner pad, where no HMAC would put them.
void VEXOHashWriter::SetHMACKey ( const void* key, uint32_t size ) {

	TQHashWriter* hashWriter = this->mHashWriter;
	if ( !hashWriter || !( hashWriter->GetCaps () & TQStream::CAN_WRITE )) return;
	if ( hashWriter->GetBlockSize () <= 1 ) return;

	hashWriter->HashInit ();
	hashWriter->SetHMACKey ( key, size );
}

//----------------------------------------------------------------//
VEXOHashWriter::VEXOHashWriter () {

	this->SetType < VEXOHashWriter, VEXOStream >( this );
}

//----------------------------------------------------------------//
VEXOHashWriter::~VEXOHashWriter () {

	this->SetStream ( nullptr );
	delete this->mHashWriter;
	if ( this->mDestination ) {
		this->LuaRelease ( this->mDestination );
	}
}
