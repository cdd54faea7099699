// VEXOGridDeck2D: drawing and measuring brushes over the grid's tiles.
#include "gfx/deck/VEXOGridDeck2D.h"

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaHold.h"
#include "core/VEXOScopedRetain.h"
#include "foundation/TQFrustum.h"
#include "foundation/TQMetaMatrix4x4.h"
#include "gfx/deck/VEXODeckGfxState.h"
#include "gfx/deck/VEXODeckRemapper.h"
#include "gfx/deck/VEXOGrid.h"
#include "gfx/device/VEXOGfxDevice.h"
#include "gfx/device/VEXOShader.h"

#include <lauxlib.h>

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOGridDeck2D, VEXODeck ) {

	//----------------------------------------------------------------//
	// deck:setBrush ( index, x, y, width, height [, xOff, yOff ] )
	// x and y are 1-based cells; an index past the brushes changes nothing.
	static int _setBrush ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOGridDeck2D, "UNNNNN" )

		uint32_t index = ( uint32_t )state.GetValue < int >( 2, 0 ) - 1;
		if ( index >= self->mBrushes.Size ()) return 0;

		// Kept in 64 bits so that no extent overflows; the brush holds ints.
		int64_t xMin = ( int64_t )state.GetValue < int >( 3, 0 ) - 1;
		int64_t yMin = ( int64_t )state.GetValue < int >( 4, 0 ) - 1;
		int64_t xMax = xMin + ( int64_t )state.GetValue < uint32_t >( 5, 0 ) - 1;
		int64_t yMax = yMin + ( int64_t )state.GetValue < uint32_t >( 6, 0 ) - 1;

		VEXOGridDeckBrush& brush = self->mBrushes [ index ];
		brush.mMin.mX = ( int32_t )std::max < int64_t >( xMin, INT32_MIN );
		brush.mMin.mY = ( int32_t )std::max < int64_t >( yMin, INT32_MIN );
		brush.mMax.mX = ( int32_t )std::min < int64_t >( xMax, INT32_MAX );
		brush.mMax.mY = ( int32_t )std::min < int64_t >( yMax, INT32_MAX );
		brush.mOffset.Init ( state.GetValue < float >( 7, 0.0f ), state.GetValue < float >( 8, 0.0f ));
		self->SetBoundsDirty ();
		return 0;
	}

	//----------------------------------------------------------------//
	// deck:setDeck ( [ deck ] )
	static int _setDeck ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOGridDeck2D, "U" )

		VEXODeck* deck = nullptr;
		if ( !VEXOLuaBinder::ReadObject ( state, 2, deck )) return 0;
		if ( self->RefusesLink ( state, deck )) return 0;
		self->LuaReplace ( self->mDeck, deck );
		self->SetBoundsDirty ();
		return 0;
	}

	//----------------------------------------------------------------//
	// deck:setGrid ( [ grid ] )
	static int _setGrid ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOGridDeck2D, "U" )
		VEXOGrid* grid = nullptr;
		if ( !VEXOLuaBinder::ReadObject ( state, 2, grid )) return 0;
		self->LuaReplace ( self->mGrid, grid );
		self->SetBoundsDirty ();
		return 0;
	}

	//----------------------------------------------------------------//
	// deck:setRemapper ( [ remapper ] )
	static int _setRemapper ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOGridDeck2D, "U" )
		VEXODeckRemapper* remapper = nullptr;
		if ( !VEXOLuaBinder::ReadObject ( state, 2, remapper )) return 0;
		self->LuaReplace ( self->mRemapper, remapper );
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Reserve < &VEXOGridDeck2D::ReserveBrushes, sizeof ( VEXOGridDeckBrush ) >( "reserveBrushes" ),
		Handler ( "setBrush", _setBrush ),
		Handler ( "setDeck", _setDeck ),
		Handler ( "setGrid", _setGrid ),
		Handler ( "setRemapper", _setRemapper ),
	};
};

//================================================================//
// VEXOGridDeck2D
//================================================================//

//----------------------------------------------------------------//
// Narrows the cells c0 to c1 to those whose items the view can show. The
// view volume is taken back through the device's transforms and the brush's
// own placement into the grid's space; false when it shows none of them.
bool VEXOGridDeck2D::ClipToView ( const VEXOGrid& grid, VEXODeck& deck, const TQMatrix4x4& gridToModel, VEXOGridCoord& c0, VEXOGridCoord& c1 ) {

	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	if ( !device ) return true;

	TQMatrix4x4 modelToClip;
	modelToClip.Multiply ( device->GetVertexTransform ( VEXOGfxDevice::VTX_WORLD_TRANSFORM ), device->GetViewProjMtx ());
	TQMatrix4x4 gridToClip;
	gridToClip.Multiply ( gridToModel, modelToClip );
	// A brush scaled to nothing has no view to narrow by.
	TQMatrix4x4 clipToGrid;
	if ( !clipToGrid.Inverse ( gridToClip )) return true;

	TQFrustum view;
	view.Init ( clipToGrid );
	TQAffine3D identity;
	identity.Ident ();
	TQRect viewRect;
	if ( !view.GetXYSectRect ( identity, viewRect )) return false;

	VEXOGridCoord v0;
	VEXOGridCoord v1;
	grid.GetCellSpan ( viewRect, deck.GetMaxBounds ().GetRect ( TQBox::PLANE_XY ), v0, v1 );
	c0 = VEXOGridCoord ( std::max ( c0.mX, v0.mX ), std::max ( c0.mY, v0.mY ));
	c1 = VEXOGridCoord ( std::min ( c1.mX, v1.mX ), std::min ( c1.mY, v1.mY ));
	return ( c0.mX <= c1.mX ) && ( c0.mY <= c1.mY );
}

//----------------------------------------------------------------//
TQBox VEXOGridDeck2D::ComputeMaxBounds () {

	uint32_t count = this->mBrushes.Size ();
	if ( !count ) return TQBox::Origin ();

	TQBox bounds = this->GetItemBounds ( 1 );
	for ( uint32_t i = 2; i <= count; ++i ) {
		bounds.Grow ( this->GetItemBounds ( i ));
	}
	return bounds;
}

//----------------------------------------------------------------//
// The sub-deck's items are scaled to the grid's tile size, so items that
// span -0.5 to 0.5 fill their cells. The z scale is not passed on. Only the
// brush's cells in view are drawn. A script the sub-deck runs may change or
// drop what the loop walks, so the loop holds a copy of the brush, the grid,
// the sub-deck, the remapper and this deck until it ends.
void VEXOGridDeck2D::DrawIndex ( VEXOGfxDevice& device, uint32_t item, float xOff, float yOff, float zOff, float xScale, float yScale, float zScale ) {

	uint32_t count = this->mBrushes.Size ();
	if ( !count || !this->mGrid || !this->mDeck ) return;

	VEXOLuaHold hold ( this );
	VEXOScopedRetain < VEXOGrid > grid ( this->mGrid );
	VEXOScopedRetain < VEXODeck > deck ( this->mDeck );
	VEXOScopedRetain < VEXODeckRemapper > remapper ( this->mRemapper );
	const VEXOGridDeckBrush brush = this->mBrushes [( item - 1 ) % count ];

	float tileWidth = grid->GetTileWidth ();
	float tileHeight = grid->GetTileHeight ();
	float xBase = xOff + brush.mOffset.mX - ( xScale * ( float )brush.mMin.mX * tileWidth );
	float yBase = yOff + brush.mOffset.mY - ( yScale * ( float )brush.mMin.mY * tileHeight );

	TQMatrix4x4 gridToModel;
	gridToModel.Ident ();
	gridToModel.m [ 0 ] = xScale;
	gridToModel.m [ 5 ] = yScale;
	gridToModel.m [ 12 ] = xBase;
	gridToModel.m [ 13 ] = yBase;
	gridToModel.m [ 14 ] = zOff;

	VEXOGridCoord c0 = brush.mMin;
	VEXOGridCoord c1 = brush.mMax;
	if ( !ClipToView ( *grid, *deck, gridToModel, c0, c1 )) return;

	for ( int64_t y = c0.mY; y <= c1.mY; ++y ) {
		for ( int64_t x = c0.mX; x <= c1.mX; ++x ) {

			VEXOGridCoord wrapped = grid->WrapCoord ( x, y );
			uint32_t tile = grid->GetTile ( wrapped.mX, wrapped.mY );
			TQVec2D loc = grid->GetTileLoc ( VEXOGridCoord (( int32_t )x, ( int32_t )y ), VEXOGridSpace::TILE_CENTER );

			deck->Draw ( device, tile, remapper.Get (), xBase + ( xScale * loc.mX ), yBase + ( yScale * loc.mY ), zOff, tileWidth * xScale, tileHeight * yScale, 1.0f );
		}
	}
}

//----------------------------------------------------------------//
void VEXOGridDeck2D::GetGfxState ( VEXODeckGfxState& gfxState ) {

	if ( this->mDeck ) {
		this->mDeck->GetGfxState ( gfxState );
	}
	gfxState.SetShader ( this->GetShader ());
	gfxState.SetTexture ( this->GetTexture ());
}

//----------------------------------------------------------------//
// The block's rect, moved so its minimum corner sits at the brush offset.
TQBox VEXOGridDeck2D::GetItemBounds ( uint32_t item ) {

	uint32_t count = this->mBrushes.Size ();
	if ( !count || !this->mGrid ) return TQBox::Origin ();

	const VEXOGridDeckBrush& brush = this->mBrushes [( item - 1 ) % count ];
	TQRect rect = this->mGrid->GetBounds ( brush.mMin, brush.mMax );

	TQBox box;
	box.mMin.Init ( brush.mOffset.mX, brush.mOffset.mY, 0.0f );
	box.mMax.Init ( brush.mOffset.mX + ( rect.mXMax - rect.mXMin ), brush.mOffset.mY + ( rect.mYMax - rect.mYMin ), 0.0f );
	return box;
}

//----------------------------------------------------------------//
bool VEXOGridDeck2D::Reaches ( const VEXODeck& deck ) const {
	return VEXODeck::Reaches ( deck ) || ( this->mDeck && this->mDeck->Reaches ( deck ));
}

//----------------------------------------------------------------//
VEXOGridDeck2D::VEXOGridDeck2D () {

	LuaBinding::SetType ( this );
	this->mContentMask = CONTENT_DRAWN;
}

//----------------------------------------------------------------//
VEXOGridDeck2D::~VEXOGridDeck2D () {

	this->LuaRelease ( this->mGrid );
	this->LuaRelease ( this->mDeck );
	this->LuaRelease ( this->mRemapper );
}
