// VEXOSurfaceDeck2D: lists of 2D edges (surfaces), one list per item, with
// the bounds of each. Partitions gather its props (content mask 6 still meets
// the drawing gather's mask 3), but it draws nothing.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQLeanArray.h"
#include "foundation/TQMetaRect.h"
#include "foundation/TQMetaVec2D.h"
#include "gfx/deck/VEXODeck.h"

struct TQEdge2D {
	TQMetaVec2D < float >	mV0;
	TQMetaVec2D < float >	mV1;
};

struct VEXOSurfaceBrush2D {
	TQLeanArray < TQEdge2D >	mEdges;
	TQMetaRect < float >		mBounds;	// encloses the edges' end points
};

class VEXOSurfaceDeck2D : public virtual VEXODeck {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOSurfaceDeck2D	();
					~VEXOSurfaceDeck2D	() override;

	TQBox			ComputeMaxBounds	() override;
	TQBox			GetItemBounds		( uint32_t item ) override;

private:
	TQLeanArray < VEXOSurfaceBrush2D >	mBrushes;
};
