// VEXOScriptDeck: a deck whose items a script draws and measures. The draw
// callback gets the item, offset and scale with the device ready for
// immediate drawing; rect callbacks report an item's extent and the deck's.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQMetaRect.h"
#include "gfx/deck/VEXODeck.h"

class VEXOScriptDeck : public VEXODeck {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOScriptDeck		();
					~VEXOScriptDeck		() override;

	TQBox			ComputeMaxBounds	() override;
	void			DrawIndex			( VEXOGfxDevice& device, uint32_t item, float xOff, float yOff, float zOff, float xScale, float yScale, float zScale ) override;
	TQBox			GetItemBounds		( uint32_t item ) override;
	// The rect of items without a rect callback, kept as given.
	void			SetRect				( float xMin, float yMin, float xMax, float yMax ) { this->mRect.Init ( xMin, yMin, xMax, yMax ); }

private:
	// The callback's four results as a box, sorted per axis; the stored rect
	// when there is no callback or it fails. The item is passed when not 0.
	TQBox			GetCallbackBounds	( VEXOLuaLocal& callback, uint32_t item );

	TQMetaRect < float >	mRect;
	VEXOLuaLocal	mOnDraw;
	VEXOLuaLocal	mOnRect;
	VEXOLuaLocal	mOnTotalRect;
};
