// VEXOGrid: a grid space with one 32-bit tile value per cell (a deck index
// with flip and hide flags on top), which props draw through a deck and grid
// path graphs search; scripts set and test tiles, stream them and save them
// compressed.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQLeanArray.h"
#include "gfx/deck/VEXOGridSpace.h"

class TQStream;

class VEXOGrid : public VEXOGridSpace {
	VEXO_LUA_CLASS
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

	// Every tile becomes 0; false, keeping them, when the new count's tiles
	// cannot be had.
	bool			OnResize			() override;

	// Lua-facing
	void			SerializeIn			( VEXOLuaState& state, VEXODeserializer& serializer ) override;
	void			SerializeOut		( VEXOLuaState& state, VEXOSerializer& serializer ) override;

private:
	// The tile at a Lua coordinate pair, or null outside the grid.
	uint32_t*		GetLuaTile			( VEXOLuaState& state, int idx );
	// The address of a cell inside the tile array, or -1.
	int64_t			GetTileAddr			( int x, int y ) const;
	// Fills mTiles from the "mData" text; tiles it does not cover stay 0.
	void			ReadTileData		( VEXOLuaState& state, const STLString& data );
	uint32_t		GetTileBytes		() const { return this->mTiles.Size () * ( uint32_t )sizeof ( uint32_t ); }

	TQLeanArray < uint32_t >	mTiles;
};
