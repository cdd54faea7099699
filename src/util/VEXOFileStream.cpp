// VEXOFileStream: opening and closing a file stream.
#include "util/VEXOFileStream.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaBinding.h"

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOFileStream, VEXOStream ) {

	//----------------------------------------------------------------//
	// fileStream:open ( fileName [, mode ] )
	static int _open ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOFileStream, "US" )
		const char* fileName = state.GetValue < const char* >( 2, "" );
		state.Push ( self->Open ( fileName, state.GetValue < uint32_t >( 3, READ )));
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
		Method < &VEXOFileStream::Close >( "close" ),
		Handler ( "open", _open ),
	};
};

//================================================================//
// VEXOFileStream
//================================================================//

//----------------------------------------------------------------//
void VEXOFileStream::Close () {

	this->mFileStream.Close ();
	this->SetStream ( nullptr );
}

//----------------------------------------------------------------//
bool VEXOFileStream::Open ( const char* fileName, uint32_t mode ) {

	this->Close ();
	bool opened = this->mFileStream.Open ( fileName, mode );
	this->SetStream ( &this->mFileStream );
	return opened;
}

//----------------------------------------------------------------//
VEXOFileStream::VEXOFileStream () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOFileStream::~VEXOFileStream () {

	this->Close ();
}
