// VEXOGrid: a grid space with one 32-bit tile value per cell (a deck index
// with flip and hide flags on top), which props draw through a deck and grid
// path graphs search; scripts set and test tiles, stream them and save them
// compressed.
#pragma once

#include "foundation/TQLeanArray.h"
#include "gfx/VEXOGridSpace.h"

class TQStream;

class VEXOGrid : public VEXOGridSpace {
public:

	//----------------------------------------------------------------//
					VEXOGrid			();
					~VEXOGrid			() override;

	void			Fill				( uint32_t value );
	// 0 outside the grid: tiles never wrap, also on a repeating grid.
	uint32_t		GetTile				( int x, int y ) const;
	void			SetTile				( int x, int y, uint32_t value );
	// Byte counts moved between the tile array and the stream.
	uint32_t		StreamTilesIn		( TQStream& stream );
	uint32_t		StreamTilesOut		( TQStream& stream );

	// Every tile becomes 0.
	void			OnResize			() override;

	// Lua-facing
	VEXOLuaClass*	GetLuaClass			() override;
	void			RegisterLuaFuncs	( VEXOLuaState& state ) override;
	void			SerializeIn			( VEXOLuaState& state, VEXODeserializer& serializer ) override;
	void			SerializeOut		( VEXOLuaState& state, VEXOSerializer& serializer ) override;
	const char*		TypeName			() const override { return "VEXOGrid"; }

private:
	// The tile at a Lua coordinate pair, or null outside the grid.
	uint32_t*		GetLuaTile			( VEXOLuaState& state, int idx );
	// The address of a cell inside the tile array, or -1.
	int64_t			GetTileAddr			( int x, int y ) const;
	// Fills mTiles from the "mData" text; tiles it does not cover stay 0.
	void			ReadTileData		( VEXOLuaState& state, const STLString& data );
	uint32_t		GetTileBytes		() const { return this->mTiles.Size () * ( uint32_t )sizeof ( uint32_t ); }

	template < uint32_t ( *EDIT )( uint32_t, uint32_t ) >
	static int		EditTileFlags		( lua_State* L );

	TQLeanArray < uint32_t >	mTiles;

	static int		_fill				( lua_State* L );
	static int		_getTile			( lua_State* L );
	static int		_getTileFlags		( lua_State* L );
	static int		_setRow				( lua_State* L );
	static int		_setTile			( lua_State* L );
	static int		_streamTilesIn		( lua_State* L );
	static int		_streamTilesOut		( lua_State* L );
};
