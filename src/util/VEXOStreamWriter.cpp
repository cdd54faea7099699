// VEXOStreamWriter: the writer's open methods.
#include "util/VEXOStreamWriter.h"

#include "core/VEXOLog.h"
#include "core/VEXOLuaBinding.h"
#include "foundation/TQBase64Writer.h"

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOStreamWriter, VEXOStreamCoder < TQStreamWriter > ) {

	//----------------------------------------------------------------//
	// writer:openBase64 ( destination )
	static int _openBase64 ( lua_State* L ) {
		// Opening a writer that is already open closes it first, so the earlier encoding is
		// completed in its old destination before the new one begins.
		VEXO_LUA_SETUP ( VEXOStreamWriter, "U" )
		return self->Open ( state, 2, new TQBase64Writer ());
	}

	//----------------------------------------------------------------//
	// writer:openDeflate ( destination [, level [, windowBits ]] )
	static int _openDeflate ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOStreamWriter, "U" )
		TQDeflateWriter* coder = new TQDeflateWriter ();
		// Both settings go in before Open starts the coder. The level is argument 3 and the window
		// bits argument 4, unlike the reader, which takes its window bits at 3.
		coder->SetCompressionLevel ( state.GetValue < int >( 3, DEFAULT_LEVEL ));
		coder->SetWindowBits ( state.GetValue < int >( 4, DEFAULT_WBITS ));
		return self->Open ( state, 2, coder );
	}

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( DEFAULT_LEVEL ),
		VEXO_CONST ( DEFAULT_WBITS ),
	};

	// Closing the writer before its destination matters: the coder writes its remaining bytes
	// through the link, which drops them once the destination has been closed or reopened.
	static constexpr VEXOLuaRow METHODS [] = {
		Method < &VEXOStreamWriter::Close >( "close" ),
		Handler ( "openBase64", _openBase64 ),
		Handler ( "openDeflate", _openDeflate ),
	};
};

//================================================================//
// VEXOStreamWriter
//================================================================//

//----------------------------------------------------------------//
VEXOStreamWriter::VEXOStreamWriter () {

	// Set after the coder base has set its own type, so the writer's is the last.
	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOStreamWriter::~VEXOStreamWriter () {
}
