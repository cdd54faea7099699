// VEXOMemStream: opening, closing and reading back a memory stream.
#include "util/VEXOMemStream.h"

#include "core/VEXOLuaBinding.h"

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOMemStream, VEXOStream ) {

	//----------------------------------------------------------------//
	// memStream:getString ()
	static int _getString ( lua_State* L ) {
		// An empty stream returns no value at all, rather than an empty string.
		VEXO_LUA_SETUP ( VEXOMemStream, "U" )
		if ( !self->mMemStream.GetLength ()) return 0;
		return state.PushStreamBytes ( self->mMemStream, "VEXOMemStream:getString" ) ? 1 : 0;
	}

	//----------------------------------------------------------------//
	// memStream:open ( [ reserve [, chunkSize ]] )
	static int _open ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOMemStream, "U" )
		// Both sizes are allocated, and zero-filled, at once.
		uint32_t reserve;
		uint32_t chunkSize;
		// Argument 1 is the stream itself, so the sizes are 2 and 3. If the reserve is refused,
		// chunkSize is never set, and the && below keeps it from being read; Open is then not
		// called and a stream already open keeps its content.
		bool sized = VEXOLuaReserveCount ( state, 2, 1, reserve )
			&& VEXOLuaReserveCount ( state, 3, 1, chunkSize, DEFAULT_CHUNK_SIZE );
		state.Push ( sized && self->Open ( reserve, chunkSize ));
		return 1;
	}

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( DEFAULT_CHUNK_SIZE ),
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Method < &VEXOMemStream::Close >( "close" ),
		Handler ( "getString", _getString ),
		Handler ( "open", _open ),
	};
};

//================================================================//
// VEXOMemStream
//================================================================//

//----------------------------------------------------------------//
void VEXOMemStream::Close () {

	// The base lets go of the stream before its content is cleared, so GetStream gives null from
	// here on.
	this->SetStream ( nullptr );
	this->mMemStream.Clear ();
}

//----------------------------------------------------------------//
bool VEXOMemStream::Open ( uint32_t reserve, uint32_t chunkSize ) {

	// Closing comes before the check, so a refused chunk size still discards the earlier content.
	this->Close ();
	if ( !chunkSize ) return false;

	// The chunk size has to be set before the reserve is allocated in chunks, and the stream is
	// attached only when both are done.
	this->mMemStream.SetChunkSize ( chunkSize );
	this->mMemStream.Reserve ( reserve );
	this->SetStream ( &this->mMemStream );
	return true;
}

//----------------------------------------------------------------//
VEXOMemStream::VEXOMemStream () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOMemStream::~VEXOMemStream () {

	// The base holds a bare pointer to mMemStream, which is destroyed before the base destructor
	// runs, so it is detached here first.
	this->Close ();
}
