// VEXOGfxQuadDeck2D: a deck of textured quads, one brush per item; item
// numbers past the count wrap round.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQLeanArray.h"
#include "gfx/deck/VEXODeck.h"
#include "gfx/deck/VEXOQuadBrush.h"

class VEXOGfxQuadDeck2D : public VEXODeck {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOGfxQuadDeck2D	();
					~VEXOGfxQuadDeck2D	() override;

	TQBox			ComputeMaxBounds	() override;
	void			DrawIndex			( VEXOGfxDevice& device, uint32_t item, float xOff, float yOff, float zOff, float xScale, float yScale, float zScale ) override;
	uint32_t		GetBrushCount		() const { return this->mBrushes.Size (); }
	TQBox			GetItemBounds		( uint32_t item ) override;
	// The corners or UV points of brush index, for the quad setters.
	TQQuad&			GetQuad				( uint32_t index, bool uvs ) { return this->mBrushes [ index ].GetQuad ( uvs ); }
	uint32_t		GetQuadCount		( bool uvs ) const { return this->mBrushes.Size (); }
	// Default brushes; false, and the deck as it was, when they cannot be had.
	bool			Reserve				( uint32_t count );

private:
	TQLeanArray < VEXOQuadBrush >	mBrushes;
};
