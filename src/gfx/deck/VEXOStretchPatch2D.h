// VEXOStretchPatch2D: a nine-patch deck. A rectangle split into rows and
// columns of texture, each either keeping its size or stretching: scaled up,
// the fixed spans keep their unscaled size and the stretching ones take the
// rest; scaled down, everything shrinks evenly. Items choose a UV rect.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQLeanArray.h"
#include "foundation/TQMetaRect.h"
#include "gfx/deck/VEXODeck.h"

class VEXOGfxDevice;

// A row's or column's part of the patch's height or width.
struct VEXOStretchPatchSpan {
	float		mShare = 0.0f;
	bool		mCanStretch = false;
};

class VEXOStretchPatch2D : public VEXODeck {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOStretchPatch2D	();
					~VEXOStretchPatch2D	() override;

	TQBox			ComputeMaxBounds	() override;
	// Offsets and scales are not used: the patch takes its scale from the
	// world transform itself.
	void			DrawIndex			( VEXOGfxDevice& device, uint32_t item, float xOff, float yOff, float zOff, float xScale, float yScale, float zScale ) override;
	TQBox			GetItemBounds		( uint32_t item ) override;
	// Kept as given: the layout starts from the rect's first corner.
	void			SetRect				( float xMin, float yMin, float xMax, float yMax );

private:
	// Writes the quads of item with the stretch factors xStretch, yStretch.
	void			DrawStretch			( VEXOGfxDevice& device, uint32_t item, float xStretch, float yStretch );
	// The span a setter's 1-based index at 2 names; null, logged, past the count.
	static VEXOStretchPatchSpan* GetLuaSpan ( VEXOLuaState& state, TQLeanArray < VEXOStretchPatchSpan >& spans );
	static void		SetLuaSpan			( VEXOLuaState& state, TQLeanArray < VEXOStretchPatchSpan >& spans );
	template < auto SPANS >
	bool			ReserveSpans		( uint32_t count ) {
		this->mNeedsUpdate = true;
		return ( this->*SPANS ).TryInit ( count );
	}
	// Each starts as the whole texture, with v 0 at the patch's top edge.
	bool			ReserveUVRects		( uint32_t count );
	void			UpdateTotals		();

	TQLeanArray < VEXOStretchPatchSpan >	mRows;
	TQLeanArray < VEXOStretchPatchSpan >	mCols;
	TQMetaRect < float >					mRect;
	TQLeanArray < TQMetaRect < float > >	mUVRects;

	float			mColFixedTotal = 0.0f;
	float			mColStretchTotal = 0.0f;
	float			mRowFixedTotal = 0.0f;
	float			mRowStretchTotal = 0.0f;
	bool			mNeedsUpdate = true;
};
