// VEXOGridDeck2D: rectangular regions of a tile map as single items. Each
// brush names a block of a grid's cells and draws their tiles through another
// deck and an optional remapper, so the block is placed and flipped as one.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQLeanArray.h"
#include "foundation/TQMetaMatrix4x4.h"
#include "gfx/deck/VEXODeck.h"
#include "gfx/deck/VEXOGridSpace.h"

class VEXOGrid;

// Cells mMin to mMax (0-based, inclusive); the block's minimum corner is
// placed at mOffset.
struct VEXOGridDeckBrush {
	VEXOGridCoord	mMin { 0, 0 };
	VEXOGridCoord	mMax { 0, 0 };
	TQVec2D			mOffset { 0.0f, 0.0f };
};

class VEXOGridDeck2D : public VEXODeck {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOGridDeck2D		();
					~VEXOGridDeck2D		() override;

	TQBox			ComputeMaxBounds	() override;
	void			DrawIndex			( VEXOGfxDevice& device, uint32_t item, float xOff, float yOff, float zOff, float xScale, float yScale, float zScale ) override;
	TQBox			GetItemBounds		( uint32_t item ) override;
	// The sub-deck's state first, then this deck's own where set.
	void			GetGfxState			( VEXODeckGfxState& gfxState ) override;
	bool			Reaches				( const VEXODeck& deck ) const override;

private:
	bool			ReserveBrushes		( uint32_t count ) { return this->mBrushes.TryInit ( count ); }
	static bool		ClipToView			( const VEXOGrid& grid, VEXODeck& deck, const TQMatrix4x4& gridToModel, VEXOGridCoord& c0, VEXOGridCoord& c1 );

	TQLeanArray < VEXOGridDeckBrush >	mBrushes;
	VEXOGrid*			mGrid = nullptr;
	VEXODeck*			mDeck = nullptr;
	VEXODeckRemapper*	mRemapper = nullptr;
};
