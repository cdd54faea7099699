// VEXOStreamReader: the reader's open methods.
#include "util/VEXOStreamReader.h"

#include "core/VEXOLog.h"
#include "core/VEXOLuaBinding.h"
#include "foundation/TQBase64Reader.h"

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOStreamReader, VEXOStreamCoder < TQStreamReader > ) {

	//----------------------------------------------------------------//
	// reader:openBase64 ( source )
	static int _openBase64 ( lua_State* L ) {
		// Open takes over the new coder, deleting it when the argument is no stream or a closed
		// one, and otherwise keeping it until Close.
		VEXO_LUA_SETUP ( VEXOStreamReader, "U" )
		return self->Open ( state, 2, new TQBase64Reader ());
	}

	//----------------------------------------------------------------//
	// reader:openDeflate ( source [, windowBits ] )
	static int _openDeflate ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOStreamReader, "U" )
		TQDeflateReader* coder = new TQDeflateReader ();
		// Set before Open, which starts the coder at once: window bits that zlib refuses make that
		// start fail, and the script gets false.
		coder->SetWindowBits ( state.GetValue < int >( 3, DEFAULT_WBITS ));
		return self->Open ( state, 2, coder );
	}

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( DEFAULT_WBITS ),
	};

	// Close is inherited from the coder base and can be called repeatedly, as it checks for a
	// coder and an attached stream before letting go of either.
	static constexpr VEXOLuaRow METHODS [] = {
		Method < &VEXOStreamReader::Close >( "close" ),
		Handler ( "openBase64", _openBase64 ),
		Handler ( "openDeflate", _openDeflate ),
	};
};

//================================================================//
// VEXOStreamReader
//================================================================//

//----------------------------------------------------------------//
VEXOStreamReader::VEXOStreamReader () {

	// The base constructors have run by now and set their own types, so the reader's type is set
	// last.
	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOStreamReader::~VEXOStreamReader () {
}
