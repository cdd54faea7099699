// VEXOStretchPatch2D: unscaling the world transform, laying out the spans
// and the deck's Lua setters.
#include "gfx/deck/VEXOStretchPatch2D.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaBinding.h"
#include "gfx/deck/VEXOQuadBrush.h"
#include "gfx/device/VEXOGfxDevice.h"

#include <cmath>
#include <lauxlib.h>

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOStretchPatch2D, VEXODeck ) {

	//----------------------------------------------------------------//
	// patch:setColumn ( index, share, canStretch ), and setRow
	template < TQLeanArray < VEXOStretchPatchSpan > VEXOStretchPatch2D::*SPANS >
	static int _setSpan ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOStretchPatch2D, "UNNB" )
		SetLuaSpan ( state, self->*SPANS );
		// The totals are sums over the spans, so a new share or flag makes them stale. They are
		// only marked here; the next DrawIndex sums them once, however many spans were set.
		self->mNeedsUpdate = true;
		return 0;
	}

	//----------------------------------------------------------------//
	// patch:setUVRect ( index, xMin, yMin, xMax, yMax )
	static int _setUVRect ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOStretchPatch2D, "UNNNNN" )

		uint32_t index = state.GetValue < uint32_t >( 2, 1 ) - 1;
		if ( !VEXOLogMgr::CheckIndex ( index, self->mUVRects.Size (), L )) return 0;
		// The corners are kept as given, since their order sets the direction of the texture.
		// Drawing reads the rect directly, so no total needs updating.
		self->mUVRects [ index ].Init ( state.GetValue < float >( 3, 0.0f ), state.GetValue < float >( 4, 0.0f ), state.GetValue < float >( 5, 0.0f ), state.GetValue < float >( 6, 0.0f ));
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Reserve < &VEXOStretchPatch2D::ReserveSpans < &VEXOStretchPatch2D::mCols >, sizeof ( VEXOStretchPatchSpan ) >( "reserveColumns" ),
		Reserve < &VEXOStretchPatch2D::ReserveSpans < &VEXOStretchPatch2D::mRows >, sizeof ( VEXOStretchPatchSpan ) >( "reserveRows" ),
		Reserve < &VEXOStretchPatch2D::ReserveUVRects, sizeof ( TQMetaRect < float >) >( "reserveUVRects" ),
		Handler ( "setColumn", _setSpan < &VEXOStretchPatch2D::mCols > ),
		Method < &VEXOStretchPatch2D::SetRect >( "setRect" ),
		Handler ( "setRow", _setSpan < &VEXOStretchPatch2D::mRows > ),
		Handler ( "setUVRect", _setUVRect ),
	};
};

//================================================================//
// VEXOStretchPatch2D
//================================================================//

//----------------------------------------------------------------//
TQBox VEXOStretchPatch2D::ComputeMaxBounds () {
	// All items share one rect and differ only in their UVs, so the bounds of item 1 are those of
	// the deck.
	return this->GetItemBounds ( 1 );
}

//----------------------------------------------------------------//
// The scale is taken out of the world transform, so that fixed spans keep
// their model size; the spans are then laid out at the scaled size.
void VEXOStretchPatch2D::DrawIndex ( VEXOGfxDevice& device, uint32_t item, float xOff, float yOff, float zOff, float xScale, float yScale, float zScale ) {

	VEXOQuadBrush::PrepareDeckDraw ( device );

	// This has to be a copy: the device's transform is replaced below and put back from it at the
	// end.
	const TQMetaMatrix4x4 < float > world = device.GetVertexTransform ( VEXOGfxDevice::VTX_WORLD_TRANSFORM );
	float scale [ 3 ];
	for ( uint32_t row = 0; row < 3; ++row ) {
		const float* m = &world.m [ row * 4 ];
		// The length of an axis row is its scale, whatever the rotation: (0, 2, 0) gives 2. The
		// sign is lost here but stays in the matrix: (-3, 0, 0) gives 3 and is divided to (-1, 0,
		// 0), so a mirrored patch stays mirrored.
		scale [ row ] = sqrtf (( m [ 0 ] * m [ 0 ]) + ( m [ 1 ] * m [ 1 ]) + ( m [ 2 ] * m [ 2 ]));
	}
	// A flattened axis leaves nothing to lay out along it.
	if (( scale [ 0 ] == 0.0f ) || ( scale [ 1 ] == 0.0f )) return;

	TQMetaMatrix4x4 < float > unscaled = world;
	for ( uint32_t row = 0; row < 3; ++row ) {
		// Only x and y are known to be nonzero here. A flat z axis is divided by 1, which leaves
		// its row as it was instead of filling it with NaNs.
		float divisor = ( scale [ row ] != 0.0f ) ? scale [ row ] : 1.0f;
		for ( uint32_t column = 0; column < 4; ++column ) {
			unscaled.m [( row * 4 ) + column ] /= divisor;
		}
	}
	device.SetVertexTransform ( VEXOGfxDevice::VTX_WORLD_TRANSFORM, unscaled );

	// DrawStretch divides by the totals, so they must be current before it runs.
	this->UpdateTotals ();
	this->DrawStretch ( device, item, scale [ 0 ], scale [ 1 ]);

	// Whatever is drawn next expects the scaled transform. The early return above comes before the
	// change, so it has nothing to restore.
	device.SetVertexTransform ( VEXOGfxDevice::VTX_WORLD_TRANSFORM, world );
}

//----------------------------------------------------------------//
void VEXOStretchPatch2D::DrawStretch ( VEXOGfxDevice& device, uint32_t item, float xStretch, float yStretch ) {

	if ( !this->mRows.Size () || !this->mCols.Size ()) return;

	TQMetaRect < float > uvRect;
	uvRect.Init ( 0.0f, 1.0f, 1.0f, 0.0f );
	if ( this->mUVRects.Size ()) {
		// Items count from 1 and wrap around the UV rects: with three rects, item 4 uses index 3 %
		// 3 = 0, the first again.
		uvRect = this->mUVRects [( item - 1 ) % this->mUVRects.Size ()];
	}

	// The rect may have its corners swapped, so the size is made positive.
	float width = fabsf ( this->mRect.mXMax - this->mRect.mXMin );
	float height = fabsf ( this->mRect.mYMax - this->mRect.mYMin );
	// A patch of no size along an axis has nothing to lay out.
	if (( width == 0.0f ) || ( height == 0.0f )) return;

	float stretchedWidth = width * xStretch;
	float stretchedHeight = height * yStretch;

	// Without stretching spans in a direction its stretch factor is never
	// used; it is left at the even factor rather than divided by zero.
	float xFixed = stretchedWidth / width;
	float xStretchFactor = xFixed;
	// Only growth treats the two kinds of span differently. At or below the original size both
	// factors stay even: a stretch of 0.5 halves every span.
	if ( stretchedWidth > width ) {
		xFixed = 1.0f;
		if ( this->mColStretchTotal != 0.0f ) {
			// The stretching spans share what the fixed ones leave. With width 100 stretched to
			// 200 and both totals 0.5, the factor is (200 - 50) / 50 = 3: fixed spans take 50,
			// stretching ones 150, together 200.
			xStretchFactor = ( stretchedWidth - ( width * this->mColFixedTotal )) / ( width * this->mColStretchTotal );
		}
	}
	float yFixed = stretchedHeight / height;
	float yStretchFactor = yFixed;
	if ( stretchedHeight > height ) {
		yFixed = 1.0f;
		if ( this->mRowStretchTotal != 0.0f ) {
			yStretchFactor = ( stretchedHeight - ( height * this->mRowFixedTotal )) / ( height * this->mRowStretchTotal );
		}
	}

	VEXOQuadBrush brush;
	// The first corner moves with the full scale, since that is no longer in the matrix: a yMin of
	// -50 at stretch 2 starts at -100.
	float y = this->mRect.mYMin * yStretch;
	float v = uvRect.mYMin;

	for ( const VEXOStretchPatchSpan& row : this->mRows ) {

		float rowHeight = height * row.mShare * ( row.mCanStretch ? yStretchFactor : yFixed );
		// The texture is split by share alone, so a stretched span shows the same part of it, only
		// larger. The difference keeps its sign: from the default rect a first row of share 0.25
		// runs from v 1 to 0.75 while y rises.
		float rowV = ( uvRect.mYMax - uvRect.mYMin ) * row.mShare;

		// Each row starts again at the left edge of both the patch and the UV rect.
		float x = this->mRect.mXMin * xStretch;
		float u = uvRect.mXMin;

		for ( const VEXOStretchPatchSpan& col : this->mCols ) {

			float colWidth = width * col.mShare * ( col.mCanStretch ? xStretchFactor : xFixed );
			float colU = ( uvRect.mXMax - uvRect.mXMin ) * col.mShare;

			// Corners and UVs are listed in the same order, from (x, y + rowHeight) round to (x,
			// y), so that each corner gets its own texture point.
			TQVec2D corners [ 4 ];
			corners [ 0 ].Init ( x, y + rowHeight );
			corners [ 1 ].Init ( x + colWidth, y + rowHeight );
			corners [ 2 ].Init ( x + colWidth, y );
			corners [ 3 ].Init ( x, y );
			TQVec2D uvs [ 4 ];
			uvs [ 0 ].Init ( u, v + rowV );
			uvs [ 1 ].Init ( u + colU, v + rowV );
			uvs [ 2 ].Init ( u + colU, v );
			uvs [ 3 ].Init ( u, v );
			brush.SetVerts ( corners [ 0 ], corners [ 1 ], corners [ 2 ], corners [ 3 ]);
			brush.SetUVs ( uvs [ 0 ], uvs [ 1 ], uvs [ 2 ], uvs [ 3 ]);
			brush.Draw ( device );

			x += colWidth;
			u += colU;
		}
		y += rowHeight;
		v += rowV;
	}
}

//----------------------------------------------------------------//
TQBox VEXOStretchPatch2D::GetItemBounds ( uint32_t item ) {

	// These are the unscaled bounds in model space; the stretch is worked out only while drawing.
	TQBox bounds;
	bounds.mMin.Init ( this->mRect.mXMin, this->mRect.mYMin, 0.0f );
	bounds.mMax.Init ( this->mRect.mXMax, this->mRect.mYMax, 0.0f );
	return bounds;
}

//----------------------------------------------------------------//
VEXOStretchPatchSpan* VEXOStretchPatch2D::GetLuaSpan ( VEXOLuaState& state, TQLeanArray < VEXOStretchPatchSpan >& spans ) {

	uint32_t index = state.GetValue < uint32_t >( 2, 1 ) - 1;
	if ( !VEXOLogMgr::CheckIndex ( index, spans.Size (), state )) return nullptr;
	return &spans [ index ];
}

//----------------------------------------------------------------//
bool VEXOStretchPatch2D::ReserveUVRects ( uint32_t count ) {

	TQMetaRect < float > wholeTexture;
	wholeTexture.Init ( 0.0f, 1.0f, 1.0f, 0.0f );
	return ReserveFilled ( this->mUVRects, count, wholeTexture );
}

//----------------------------------------------------------------//
// index at 2, share at 3, can stretch at 4.
void VEXOStretchPatch2D::SetLuaSpan ( VEXOLuaState& state, TQLeanArray < VEXOStretchPatchSpan >& spans ) {

	VEXOStretchPatchSpan* span = GetLuaSpan ( state, spans );
	if ( !span ) return;
	// The share is a fraction of the whole size and is stored without normalising: 0.25 of a width
	// of 100 is 25 at scale 1. Shares have to add up to 1 for the unscaled patch to fill its rect.
	span->mShare = state.GetValue < float >( 3, 0.0f );
	span->mCanStretch = state.GetValue < bool >( 4, false );
}

//----------------------------------------------------------------//
void VEXOStretchPatch2D::SetRect ( float xMin, float yMin, float xMax, float yMax ) {

	this->mRect.Init ( xMin, yMin, xMax, yMax );
	// The totals hold shares, not sizes, so a new rect dirties the bounds but leaves the totals
	// valid.
	this->SetBoundsDirty ();
}

//----------------------------------------------------------------//
void VEXOStretchPatch2D::UpdateTotals () {

	if ( !this->mNeedsUpdate ) return;

	// The loops below add to the totals, so each starts again from zero.
	this->mColFixedTotal = 0.0f;
	this->mColStretchTotal = 0.0f;
	for ( const VEXOStretchPatchSpan& col : this->mCols ) {
		( col.mCanStretch ? this->mColStretchTotal : this->mColFixedTotal ) += col.mShare;
	}
	this->mRowFixedTotal = 0.0f;
	this->mRowStretchTotal = 0.0f;
	for ( const VEXOStretchPatchSpan& row : this->mRows ) {
		( row.mCanStretch ? this->mRowStretchTotal : this->mRowFixedTotal ) += row.mShare;
	}
	this->mNeedsUpdate = false;
}

//----------------------------------------------------------------//
VEXOStretchPatch2D::VEXOStretchPatch2D () {

	LuaBinding::SetType ( this );
	this->mContentMask = CONTENT_DRAWN;
	// Until a script sets a rect, its size is zero and DrawStretch returns before dividing by it.
	this->mRect.Init ( 0.0f, 0.0f, 0.0f, 0.0f );
}

//----------------------------------------------------------------//
VEXOStretchPatch2D::~VEXOStretchPatch2D () {
}
