// VEXOTileDeck2D: one texture cut into a regular grid of tiles; item n is
// the n-th cell, drawn on one shared quad. Its layout is a grid space, so
// scripts describe tiles with the same settings as a map grid.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "gfx/deck/VEXODeck.h"
#include "gfx/deck/VEXOGridSpace.h"
#include "gfx/deck/VEXOQuadBrush.h"

class VEXOTileDeck2D : public VEXODeck, public VEXOGridSpace {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOTileDeck2D		();
					~VEXOTileDeck2D		() override;

	TQBox			ComputeMaxBounds	() override;
	void			DrawIndex			( VEXOGfxDevice& device, uint32_t item, float xOff, float yOff, float zOff, float xScale, float yScale, float zScale ) override;
	TQBox			GetItemBounds		( uint32_t item ) override;
	// The one quad's corners or UV points, for the quad setters.
	TQQuad&			GetQuad				( uint32_t index, bool uvs ) { return this->mQuad.GetQuad ( uvs ); }
	uint32_t		GetQuadCount		( bool uvs ) const { return 1; }

	// Lua-facing
	void			SerializeIn			( VEXOLuaState& state, VEXODeserializer& serializer ) override;
	void			SerializeOut		( VEXOLuaState& state, VEXOSerializer& serializer ) override;

private:
	// UVs in tile units: (0, 0) is the tile's centre, +0.5 in v its minimum v.
	VEXOQuadBrush	mQuad;
};
