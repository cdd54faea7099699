// VEXOGrid: tile storage, flag edits, tile streams and the compressed
// "mData" form of a saved grid.
#include "gfx/deck/VEXOGrid.h"

#include "core/VEXOLuaBinding.h"
#include "foundation/TQByteStream.h"
#include "foundation/TQZip.h"
#include "util/VEXOStream.h"

#include <cstdio>
#include <zlib.h>

namespace {

uint32_t ClearFlags ( uint32_t tile, uint32_t mask ) { return tile & ~mask; }
uint32_t SetFlags ( uint32_t tile, uint32_t mask ) { return tile | mask; }
uint32_t ToggleFlags ( uint32_t tile, uint32_t mask ) { return tile ^ mask; }
uint32_t ReplaceTile ( uint32_t tile, uint32_t value ) { return value; }

//----------------------------------------------------------------//
// The foundation stream behind a script's stream argument; null when the
// argument is no stream or the stream is closed.
TQStream* GetLuaStream ( VEXOLuaState& state, int idx ) {
	VEXOStream* stream = state.GetLuaObject < VEXOStream >( idx, true );
	return stream ? stream->GetStream () : nullptr;
}

} // namespace

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOGrid, VEXOGridSpace ) {

	//----------------------------------------------------------------//
	// grid:clearTileFlags ( x, y, mask ), grid:setTileFlags ( x, y, mask ),
	// grid:toggleTileFlags ( x, y, mask ), grid:setTile ( x, y, value )
	template < uint32_t ( *EDIT )( uint32_t, uint32_t ) >
	static int _editTile ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOGrid, "UNNN" )
		uint32_t* tile = self->GetLuaTile ( state, 2 );
		if ( tile ) {
			*tile = EDIT ( *tile, state.GetValue < uint32_t >( 4, 0 ));
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// grid:getTile ( x, y )
	static int _getTile ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOGrid, "UNN" )
		uint32_t* tile = self->GetLuaTile ( state, 2 );
		state.Push ( tile ? *tile : 0u );
		return 1;
	}

	//----------------------------------------------------------------//
	// grid:getTileFlags ( x, y, mask )
	static int _getTileFlags ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOGrid, "UNNN" )
		uint32_t* tile = self->GetLuaTile ( state, 2 );
		state.Push (( tile ? *tile : 0u ) & state.GetValue < uint32_t >( 4, 0 ));
		return 1;
	}

	//----------------------------------------------------------------//
	// grid:setRow ( row, values... )
	static int _setRow ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOGrid, "UN" )

		int row = ReadLuaIndex ( state, 2 );
		int total = state.GetTop () - 2;
		// Values past the last column are ignored.
		int columns = total < self->GetWidth () ? total : self->GetWidth ();
		for ( int column = 0; column < columns; ++column ) {
			self->SetTile ( column, row, state.GetValue < uint32_t >( column + 3, 0 ));
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// grid:streamTilesIn ( stream )
	static int _streamTilesIn ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOGrid, "UU" )
		TQStream* stream = GetLuaStream ( state, 2 );
		state.Push ( stream ? self->StreamTilesIn ( *stream ) : 0u );
		return 1;
	}

	//----------------------------------------------------------------//
	// grid:streamTilesOut ( stream )
	static int _streamTilesOut ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOGrid, "UU" )
		TQStream* stream = GetLuaStream ( state, 2 );
		state.Push ( stream ? self->StreamTilesOut ( *stream ) : 0u );
		return 1;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "clearTileFlags", _editTile < ClearFlags > ),
		Method < &VEXOGrid::Fill >( "fill" ),
		Handler ( "getTile", _getTile ),
		Handler ( "getTileFlags", _getTileFlags ),
		Handler ( "setRow", _setRow ),
		Handler ( "setTile", _editTile < ReplaceTile > ),
		Handler ( "setTileFlags", _editTile < SetFlags > ),
		Handler ( "streamTilesIn", _streamTilesIn ),
		Handler ( "streamTilesOut", _streamTilesOut ),
		Handler ( "toggleTileFlags", _editTile < ToggleFlags > ),
	};
};

//================================================================//
// VEXOGrid
//================================================================//

//----------------------------------------------------------------//
void VEXOGrid::Fill ( uint32_t value ) {

	for ( uint32_t& tile : this->mTiles ) {
		tile = value;
	}
}

//----------------------------------------------------------------//
uint32_t* VEXOGrid::GetLuaTile ( VEXOLuaState& state, int idx ) {

	VEXOGridCoord coord = ReadLuaCoord ( state, idx );
	int64_t addr = this->GetTileAddr ( coord.mX, coord.mY );
	return addr < 0 ? nullptr : &this->mTiles [( uint32_t )addr ];
}

//----------------------------------------------------------------//
uint32_t VEXOGrid::GetTile ( int x, int y ) const {

	int64_t addr = this->GetTileAddr ( x, y );
	return addr < 0 ? 0 : this->mTiles [( uint32_t )addr ];
}

//----------------------------------------------------------------//
// The tile array may be smaller than the grid when its storage could not be had.
int64_t VEXOGrid::GetTileAddr ( int x, int y ) const {

	if ( !this->IsValidCoord ( x, y )) return -1;
	int64_t addr = ( int64_t )x + (( int64_t )y * this->GetWidth ());
	return addr < this->mTiles.Size () ? addr : -1;
}

//----------------------------------------------------------------//
// A failed TryInit keeps the tiles as they were. Its cap, not the memory
// free, is what refuses a grid in practice, and the refusal's line names it.
static_assert ( TQLeanArray < uint32_t >::RESERVE_BYTE_LIMIT / sizeof ( uint32_t ) == 8192u * 8192u, "the grid's refusal line names 8192 x 8192 tiles" );
bool VEXOGrid::OnResize () {

	uint64_t total = this->GetTotalCells ();
	return ( total <= UINT32_MAX ) && this->mTiles.TryInit (( uint32_t )total );
}

//----------------------------------------------------------------//
// Deflated data can be longer than the tiles it holds, so the whole text is
// decoded; inflating stops at the grid's size, so a short text cannot
// overrun the tiles and a long one cannot take more memory than they do.
void VEXOGrid::ReadTileData ( VEXOLuaState& state, const STLString& data ) {

	TQLeanArray < uint8_t > compressed;
	if ( !compressed.TryInit (( uint32_t )(( data.size () / 4 ) * 3 + 3 ))) return;
	uint32_t compressedSize = data.base_64_decode ( compressed.Data (), compressed.Size ());

	TQByteStream source;
	source.SetBuffer ( compressed.Data (), compressedSize );
	TQByteStream tiles;
	tiles.SetBuffer ( this->mTiles.Data (), this->GetTileBytes (), 0 );

	int result = TQZip::Inflate ( source, tiles );
	// A full tile array refuses the rest: data for a larger grid is cut.
	bool full = tiles.GetCursor () == this->GetTileBytes ();
	if (( result != Z_OK ) && !(( result == Z_ERRNO ) && full )) {
		this->Fill ( 0 );
		VEXOLog ( state, VEXO_ParserError_SS, "VEXOGrid mData", TQZip::ErrorString ( result ));
	}
}

//----------------------------------------------------------------//
void VEXOGrid::SetTile ( int x, int y, uint32_t value ) {

	int64_t addr = this->GetTileAddr ( x, y );
	if ( addr >= 0 ) {
		this->mTiles [( uint32_t )addr ] = value;
	}
}

//----------------------------------------------------------------//
uint32_t VEXOGrid::StreamTilesIn ( TQStream& stream ) {

	return stream.ReadBytes ( this->mTiles.Data (), this->GetTileBytes ());
}

//----------------------------------------------------------------//
uint32_t VEXOGrid::StreamTilesOut ( TQStream& stream ) {

	return stream.WriteBytes ( this->mTiles.Data (), this->GetTileBytes ());
}

//----------------------------------------------------------------//
VEXOGrid::VEXOGrid () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOGrid::~VEXOGrid () {
}

//================================================================//
// Lua registration and serialization
//================================================================//

//----------------------------------------------------------------//
// A saved size whose tiles cannot be had leaves the grid as it was, its
// layout read back from what it wrote of itself first.
void VEXOGrid::SerializeIn ( VEXOLuaState& state, VEXODeserializer& serializer ) {

	lua_State* L = state;
	lua_newtable ( L );
	this->WriteLayout ( state );
	lua_pushvalue ( L, -2 );
	VEXOGridSpace::SerializeIn ( state, serializer );
	lua_pop ( L, 1 );
	uint32_t width = ( uint32_t )this->GetWidth ();
	uint32_t height = ( uint32_t )this->GetHeight ();
	bool resized = this->OnResize ();
	if ( !resized ) {
		this->ReadLayout ( state );
		this->ReportResizeRefused ( width, height, L );
	}
	lua_pop ( L, 1 );
	if ( !resized ) return;

	state.GetField ( -1, "mData" );
	if ( state.IsType ( -1, LUA_TSTRING )) {
		this->ReadTileData ( state, state.GetValue < STLString >( -1, "" ));
	}
	state.Pop ( 1 );
}

//----------------------------------------------------------------//
void VEXOGrid::SerializeOut ( VEXOLuaState& state, VEXOSerializer& serializer ) {

	VEXOGridSpace::SerializeOut ( state, serializer );

	TQLeanArray < uint8_t > compressed;
	if ( TQZip::Deflate ( this->mTiles.Data (), this->GetTileBytes (), compressed ) != 0 ) return;

	STLString data;
	data.base_64_encode ( compressed.Data (), compressed.Size ());
	state.SetField ( -1, "mData", data.c_str ());
}
