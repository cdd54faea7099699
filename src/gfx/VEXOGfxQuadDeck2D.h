// VEXOGfxQuadDeck2D: a deck of textured quads, one brush per item; item
// numbers past the count wrap round.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQLeanArray.h"
#include "gfx/VEXODeck.h"
#include "gfx/VEXOQuadBrush.h"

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
	// Default brushes; false, and the deck as it was, when they cannot be had.
	bool			Reserve				( uint32_t count );

private:
	// The quad setters: the brush a script's 1-based index names (logged past
	// the count) takes corners or UV points from a quad or a rect.
	static int		SetBrush			( lua_State* L, bool uvs, bool fromRect );

	TQLeanArray < VEXOQuadBrush >	mBrushes;
};
