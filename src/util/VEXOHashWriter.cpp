// VEXOHashWriter: the algorithms scripts open, HMAC keys and the results.
#include "util/VEXOHashWriter.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaBinding.h"
#include "foundation/TQHashWriterAdler32.h"
#include "foundation/TQHashWriterCRC32.h"
#include "foundation/TQHashWriterDigest.h"
#include "foundation/TQHashWriterWhirlpool.h"

#include <algorithm>

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOHashWriter, VEXOStream ) {

	//----------------------------------------------------------------//
	// hashWriter:getChecksum ()
	static int _getChecksum ( lua_State* L ) {
		// Before the first open there is no writer and the getters return nothing. After a close
		// the writer is still there, so its result can be read.
		VEXO_LUA_SETUP ( VEXOHashWriter, "U" )
		if ( !self->mHashWriter ) return 0;
		state.Push ( self->mHashWriter->GetChecksum ());
		return 1;
	}

	//----------------------------------------------------------------//
	// hashWriter:getHash ()
	static int _getHash ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOHashWriter, "U" )
		if ( !self->mHashWriter ) return 0;
		self->PushHash ( state );
		return 1;
	}

	//----------------------------------------------------------------//
	// hashWriter:getHashBase64 ()
	static int _getHashBase64 ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOHashWriter, "U" )
		if ( !self->mHashWriter ) return 0;
		self->PushHash ( state );
		// Encodes the digest that PushHash left on top of the stack. If that fails, returning 0
		// keeps the raw digest from reaching the script as though it were Base64.
		if ( !state.Base64Encode ( -1 )) return 0;
		return 1;
	}

	//----------------------------------------------------------------//
	// hashWriter:getHashHex ()
	static int _getHashHex ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOHashWriter, "U" )
		if ( !self->mHashWriter ) return 0;
		// Finishes the digest before reading it, so this call ends the computation; a close made
		// earlier by the script does no harm.
		self->Close ();
		self->PushHash ( state );
		if ( !state.HexEncode ( -1 )) return 0;
		return 1;
	}

	//----------------------------------------------------------------//
	// hashWriter:open<Algorithm> ( [ destination ] ), for each algorithm but CRC32b
	template < typename WRITER >
	static int _open ( lua_State* L ) {
		// The new writer belongs to this object from here on: Open stores it, and the next open or
		// the destructor deletes it.
		VEXO_LUA_SETUP ( VEXOHashWriter, "U" )
		return self->OpenFromLua ( state, new WRITER ());
	}

	//----------------------------------------------------------------//
	// hashWriter:openCRC32b ( [ destination ] )
	static int _openCRC32b ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOHashWriter, "U" )
		TQHashWriterCRC32* hashWriter = new TQHashWriterCRC32 ();
		// The mode is set before OpenFromLua, which starts the computation. Apart from the mode,
		// this is the writer that openCRC32 uses.
		hashWriter->SetMode ( TQHashWriterCRC32::MODE_ZLIB );
		return self->OpenFromLua ( state, hashWriter );
	}

	//----------------------------------------------------------------//
	// hashWriter:setHMACKey ( key )
	static int _setHMACKey ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOHashWriter, "US" )
		size_t size;
		// The key is taken with its length, so it may contain zero bytes. The signature has
		// already required a string, so size is set.
		const char* key = lua_tolstring ( L, 2, &size );
		// A plain cast would wrap a huge length: 2^32 + 5 bytes would become a key of 5. The limit
		// passes 4294967295 instead.
		self->SetHMACKey ( key, ( uint32_t )std::min < size_t >( size, UINT32_MAX ));
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Method < &VEXOHashWriter::Close >( "close" ),
		Handler ( "getChecksum", _getChecksum ),
		Handler ( "getHash", _getHash ),
		Handler ( "getHashBase64", _getHashBase64 ),
		Handler ( "getHashHex", _getHashHex ),
		Handler ( "openAdler32", _open < TQHashWriterAdler32 > ),
		Handler ( "openCRC32", _open < TQHashWriterCRC32 > ),
		Handler ( "openCRC32b", _openCRC32b ),
		Handler ( "openMD5", _open < TQHashWriterMD5 > ),
		Handler ( "openSHA1", _open < TQHashWriterSHA1 > ),
		Handler ( "openSHA224", _open < TQHashWriterSHA224 > ),
		Handler ( "openSHA256", _open < TQHashWriterSHA256 > ),
		Handler ( "openSHA384", _open < TQHashWriterSHA384 > ),
		Handler ( "openSHA512", _open < TQHashWriterSHA512 > ),
		Handler ( "openWhirlpool", _open < TQHashWriterWhirlpool > ),
		Handler ( "setHMACKey", _setHMACKey ),
	};
};

//================================================================//
// VEXOHashWriter
//================================================================//

//----------------------------------------------------------------//
void VEXOHashWriter::Close () {

	// Only the computation ends here. The writer is kept for its result, and the destination stays
	// retained until the next open or the destructor.
	if ( this->mHashWriter ) {
		this->mHashWriter->Close ();
	}
}

//----------------------------------------------------------------//
void VEXOHashWriter::Open ( TQHashWriter* hashWriter, VEXOStream* destination ) {

	// Unfinished work of the previous algorithm is dropped, not finished.
	this->SetStream ( nullptr );
	// Deleted only after the stream was detached above, so the base class never points at a freed
	// writer.
	delete this->mHashWriter;
	this->mHashWriter = hashWriter;
	// The link lets go of the destination before the destination is released, since Lua may
	// collect it once nothing holds it.
	this->mLink.Unlink ();
	if ( this->mDestination ) {
		this->LuaRelease ( this->mDestination );
		this->mDestination = nullptr;
	}

	// A destination that is missing or has no stream open is no error: the bytes are then hashed
	// and go nowhere else.
	if ( destination && destination->GetStream ()) {
		// Retained because the link keeps using it after this call, when the script may have
		// dropped its own reference. Reopening onto the same destination releases it and retains
		// it again; meanwhile it is still on the Lua stack as an argument.
		this->LuaRetain ( destination );
		this->mDestination = destination;
		this->mLink.Link ( *destination );
		hashWriter->Open ( this->mLink );
	}
	else {
		hashWriter->Open ();
	}
	// Attached last, so that script writes reach the writer only once it has been started.
	this->SetStream ( hashWriter );
}

//----------------------------------------------------------------//
int VEXOHashWriter::OpenFromLua ( VEXOLuaState& state, TQHashWriter* hashWriter ) {

	this->Open ( hashWriter, state.GetLuaObject < VEXOStream >( 2, true ));
	// The result is true even when the destination was left out or was not open, so it does not
	// tell a script that bytes are being passed on.
	state.Push ( true );
	return 1;
}

//----------------------------------------------------------------//
void VEXOHashWriter::PushHash ( VEXOLuaState& state ) {

	// Pushes the raw digest bytes with an explicit length, as a digest may contain zeros: SHA-256
	// gives 32 bytes, which getHashHex turns into 64 characters. The writer must exist, which each
	// caller checks first.
	lua_pushlstring ( state, ( const char* )this->mHashWriter->GetHash (), this->mHashWriter->GetHashSize ());
}

//----------------------------------------------------------------//
// Restarting first means bytes written before the key never end up hashed
// ahead of the inner pad, where no HMAC would put them.
void VEXOHashWriter::SetHMACKey ( const void* key, uint32_t size ) {

	TQHashWriter* hashWriter = this->mHashWriter;
	// With no writer, or one that no longer takes bytes, the key is ignored without a message, so
	// a result already there is not restarted.
	if ( !hashWriter || !( hashWriter->GetCaps () & TQStream::CAN_WRITE )) return;
	// HMAC pads the key to the block size, 64 bytes for SHA-256 and 128 for SHA-512, so only a
	// writer with a real block goes on.
	if ( hashWriter->GetBlockSize () <= 1 ) return;

	hashWriter->HashInit ();
	hashWriter->SetHMACKey ( key, size );
}

//----------------------------------------------------------------//
VEXOHashWriter::VEXOHashWriter () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOHashWriter::~VEXOHashWriter () {

	// Detached before the delete, because the base class is destroyed after this body and must not
	// be left with a freed writer. An unfinished computation is dropped without a Close.
	this->SetStream ( nullptr );
	delete this->mHashWriter;
	if ( this->mDestination ) {
		this->LuaRelease ( this->mDestination );
	}
}
