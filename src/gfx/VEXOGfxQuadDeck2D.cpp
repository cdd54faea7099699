// VEXOGfxQuadDeck2D: drawing and measuring brushes by item, and the deck's
// Lua setters.
#include "gfx/VEXOGfxQuadDeck2D.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaBinding.h"
#include "gfx/VEXOGfxQuad2D.h"

#include <lauxlib.h>

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOGfxQuadDeck2D, VEXODeck ) {

	//----------------------------------------------------------------//
	// deck:setQuad ( index, x0, y0, x1, y1, x2, y2, x3, y3 )
	static int _setQuad ( lua_State* L ) {
		// The first flag picks UVs over corners, the second a rect of four numbers over a quad of
		// eight; the four setters differ only in these.
		return SetBrush ( L, false, false );
	}

	//----------------------------------------------------------------//
	// deck:setRect ( index, xMin, yMin, xMax, yMax )
	static int _setRect ( lua_State* L ) {
		return SetBrush ( L, false, true );
	}

	//----------------------------------------------------------------//
	// deck:setUVQuad ( index, x0, y0, x1, y1, x2, y2, x3, y3 )
	static int _setUVQuad ( lua_State* L ) {
		return SetBrush ( L, true, false );
	}

	//----------------------------------------------------------------//
	// deck:setUVRect ( index, uMin, vMin, uMax, vMax )
	static int _setUVRect ( lua_State* L ) {
		return SetBrush ( L, true, true );
	}

	//----------------------------------------------------------------//
	// deck:transform ( transform )
	static int _transform ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOGfxQuadDeck2D, "UU" )

		TQAffine3D mtx;
		// If no transform can be read, the brushes and the bounds are both left alone.
		if ( VEXOQuadBrush::GetLuaTransform ( state, 2, mtx )) {
			for ( VEXOQuadBrush& brush : self->mBrushes ) {
				brush.TransformVerts ( mtx );
			}
			// Moved corners change the deck's extent, so the bounds are marked once, after the
			// whole loop.
			self->SetBoundsDirty ();
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// deck:transformUV ( transform )
	static int _transformUV ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOGfxQuadDeck2D, "UU" )

		TQAffine3D mtx;
		// No bounds update is needed here, because bounds come from the corners and not from the
		// UVs.
		if ( VEXOQuadBrush::GetLuaTransform ( state, 2, mtx )) {
			for ( VEXOQuadBrush& brush : self->mBrushes ) {
				brush.TransformUVs ( mtx );
			}
		}
		return 0;
	}

	// The setters only change brushes that exist, so a script calls reserve before them.
	static constexpr VEXOLuaRow METHODS [] = {
		Reserve < &VEXOGfxQuadDeck2D::Reserve, sizeof ( VEXOQuadBrush ) >( "reserve" ),
		Handler ( "setQuad", _setQuad ),
		Handler ( "setRect", _setRect ),
		Handler ( "setUVQuad", _setUVQuad ),
		Handler ( "setUVRect", _setUVRect ),
		Handler ( "transform", _transform ),
		Handler ( "transformUV", _transformUV ),
	};
};

//----------------------------------------------------------------//
// The origin is always inside.
TQBox VEXOGfxQuadDeck2D::ComputeMaxBounds () {

	// Starting from the origin box means an empty deck still returns a defined box, and a single
	// quad spanning x 10..20 gives x 0..20.
	TQBox bounds = TQBox::Origin ();
	for ( const VEXOQuadBrush& brush : this->mBrushes ) {
		bounds.Grow ( VEXOGfxQuad2D::GetBrushBounds ( brush ));
	}
	return bounds;
}

//----------------------------------------------------------------//
void VEXOGfxQuadDeck2D::DrawIndex ( VEXOGfxDevice& device, uint32_t item, float xOff, float yOff, float zOff, float xScale, float yScale, float zScale ) {

	uint32_t count = this->mBrushes.Size ();
	// An empty deck draws nothing; this also keeps the modulo below from dividing by 0.
	if ( !count ) return;

	VEXOQuadBrush::PrepareDeckDraw ( device );
	// Items are 1-based: with 4 brushes, items 1 and 5 both give index 0. Item 0 wraps to
	// 4294967295, which the modulo brings back in range, here to index 3.
	this->mBrushes [( item - 1 ) % count ].Draw ( device, xOff, yOff, zOff, xScale, yScale );
}

//----------------------------------------------------------------//
TQBox VEXOGfxQuadDeck2D::GetItemBounds ( uint32_t item ) {

	uint32_t count = this->mBrushes.Size ();
	if ( count ) {
		// Must pick the brush by the same formula as DrawIndex, or the bounds would belong to
		// another quad than the one drawn.
		return VEXOGfxQuad2D::GetBrushBounds ( this->mBrushes [( item - 1 ) % count ]);
	}
	TQBox bounds = TQBox::Origin ();
	return bounds;
}

//----------------------------------------------------------------//
bool VEXOGfxQuadDeck2D::Reserve ( uint32_t count ) {

	// The brushes are touched only after the allocation has succeeded. From there each one is
	// reset, so corners and UVs set earlier are lost.
	if ( !this->mBrushes.TryInit ( count )) return false;
	for ( VEXOQuadBrush& brush : this->mBrushes ) {
		VEXOGfxQuad2D::InitDefaultBrush ( brush );
	}
	return true;
}

//----------------------------------------------------------------//
int VEXOGfxQuadDeck2D::SetBrush ( lua_State* L, bool uvs, bool fromRect ) {
	// After self comes the index, then four numbers for a rect or eight for a quad, hence five or
	// nine N.
	VEXO_LUA_SETUP ( VEXOGfxQuadDeck2D, fromRect ? "UNNNNN" : "UNNNNNNNNN" )

	uint32_t index = state.GetValue < uint32_t >( 2, 1 ) - 1;
	// A script index of 0 has become 4294967295 by the unsigned subtraction, so a test against the
	// count catches it too.
	if ( !VEXOLogMgr::CheckIndex ( index, self->mBrushes.Size (), L )) return 0;

	// Stack slots 1 and 2 hold the deck and the index, so the coordinates start at 3.
	self->mBrushes [ index ].SetLua ( state, 3, uvs, fromRect );
	if ( !uvs ) {
		self->SetBoundsDirty ();
	}
	return 0;
}

//----------------------------------------------------------------//
VEXOGfxQuadDeck2D::VEXOGfxQuadDeck2D () {

	LuaBinding::SetType ( this );
	this->mContentMask = 1;
}

//----------------------------------------------------------------//
VEXOGfxQuadDeck2D::~VEXOGfxQuadDeck2D () {
}
