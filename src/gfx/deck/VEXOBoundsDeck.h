// VEXOBoundsDeck: bounds only. Set as another deck's bounds deck, it gives
// that deck's items the boxes props cull and hit-test with, through a table
// that maps item numbers to boxes.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQLeanArray.h"
#include "gfx/deck/VEXODeck.h"

class VEXOBoundsDeck : public VEXODeck {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOBoundsDeck		();
					~VEXOBoundsDeck		() override;

	TQBox			ComputeMaxBounds	() override;
	TQBox			GetItemBounds		( uint32_t item ) override;

private:
	// Each box starts as the unit cube about the origin.
	bool			ReserveBounds		( uint32_t count );
	// Item i + 1 starts on box i.
	bool			ReserveIndices		( uint32_t count );

	TQLeanArray < TQBox >		mBoundsArray;
	TQLeanArray < uint32_t >	mIndexMap;	// entry i: the box of item i + 1
};
