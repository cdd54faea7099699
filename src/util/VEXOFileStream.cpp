// VEXOFileStream: opening and closing a file stream.
#include "util/VEXOFileStream.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaBinding.h"

#include <cstdio>
#include <cstring>

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOFileStream, VEXOStream ) {

	//----------------------------------------------------------------//
	// fileStream:close ()
	static int _close ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOFileStream, "U" )
		state.Push ( self->Close ( L ));
		return 1;
	}

	//----------------------------------------------------------------//
	// fileStream:open ( fileName [, mode ] )
	static int _open ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOFileStream, "US" )
		const char* fileName = state.GetValue < const char* >( 2, "" );
		// Without a third argument the mode is READ. L goes along so that a refused file is logged
		// with the script's trace.
		state.Push ( self->Open ( fileName, state.GetValue < uint32_t >( 3, READ ), L ));
		return 1;
	}

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( APPEND ),
		VEXO_CONST ( READ ),
		VEXO_CONST ( READ_WRITE ),
		VEXO_CONST ( READ_WRITE_AFFIRM ),
		VEXO_CONST ( READ_WRITE_NEW ),
		VEXO_CONST ( WRITE ),
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "close", _close ),
		Handler ( "open", _open ),
	};
};

//================================================================//
// VEXOFileStream
//================================================================//

//----------------------------------------------------------------//
// A write that failed reports here, where bytes the C library had buffered
// reach the file at the latest.
bool VEXOFileStream::Close ( lua_State* L ) {

	// Asked before closing, so that the write error below is reported only for a file this call
	// closed. Closing an already closed stream returns its result without logging an earlier
	// file's error again.
	bool wasOpen = this->mFileStream.GetCaps () != 0;
	bool closed = this->mFileStream.Close ();
	this->SetStream ( nullptr );
	// The write error is read after the close, because that is when the last buffered bytes are
	// written and may fail, for example on a full disk.
	if ( wasOpen && this->mFileStream.GetWriteError ()) {
		char reason [ 256 ];
		snprintf ( reason, sizeof ( reason ), "bytes written to it did not all reach it: %s", strerror ( this->mFileStream.GetWriteError ()));
		VEXOLog ( L, VEXO_FileWriteError_SS, this->mFileName.c_str (), reason );
	}
	return closed;
}

//----------------------------------------------------------------//
bool VEXOFileStream::Open ( const char* fileName, uint32_t mode, lua_State* L ) {

	// The previous file is closed while mFileName still holds its name, since Close logs with that
	// name. No L is passed here, so a write failure of the old file is logged without a trace.
	this->Close ();
	this->mFileName = fileName ? fileName : "";
	bool opened = this->mFileStream.Open ( fileName, mode );
	// A failure that comes with no reason is not logged; the script learns of it only from the
	// false result.
	if ( !opened && !this->mFileStream.GetOpenFailure ().empty ()) {
		VEXOLog ( L, VEXO_FileOpenError_SS, this->mFileName.c_str (), this->mFileStream.GetOpenFailure ().c_str ());
	}
	this->SetStream ( &this->mFileStream );
	return opened;
}

//----------------------------------------------------------------//
VEXOFileStream::VEXOFileStream () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOFileStream::~VEXOFileStream () {

	// A stream dropped without a close still reports lost bytes here, without a trace, as no Lua
	// state is at hand.
	this->Close ();
}
