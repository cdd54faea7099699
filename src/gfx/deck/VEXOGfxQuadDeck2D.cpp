// VEXOGfxQuadDeck2D: drawing and measuring brushes by item, and the deck's
// Lua face.
#include "gfx/deck/VEXOGfxQuadDeck2D.h"

#include "core/VEXOLuaBinding.h"
#include "gfx/deck/VEXOGfxQuad2D.h"
#include "gfx/deck/VEXOQuadSetters.h"

#include <lauxlib.h>

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOGfxQuadDeck2D, VEXODeck ) {

	static constexpr VEXOLuaRow METHODS [] = {
		Reserve < &VEXOGfxQuadDeck2D::Reserve, sizeof ( VEXOQuadBrush ) >( "reserve" ),
	};

	static void AddToInterface ( VEXOLuaState& state ) {
		VEXOQuadSetters < VEXOGfxQuadDeck2D, true >::AddMethods ( state );
	}
};

//----------------------------------------------------------------//
// The origin is always inside.
TQBox VEXOGfxQuadDeck2D::ComputeMaxBounds () {

	// Growing from the origin means a deck with one brush from (2, 2) to (3, 3) reports 0 to 3 on
	// both axes, not 2 to 3. A deck without brushes reports the origin alone.
	TQBox bounds = TQBox::Origin ();
	for ( const VEXOQuadBrush& brush : this->mBrushes ) {
		bounds.Grow ( VEXOGfxQuad2D::GetBrushBounds ( brush ));
	}
	return bounds;
}

//----------------------------------------------------------------//
void VEXOGfxQuadDeck2D::DrawIndex ( VEXOGfxDevice& device, uint32_t item, float xOff, float yOff, float zOff, float xScale, float yScale, float zScale ) {

	uint32_t count = this->mBrushes.Size ();
	// The modulo below would divide by zero without this return.
	if ( !count ) return;

	VEXOQuadBrush::PrepareDeckDraw ( device );
	// Items count from 1 and brushes from 0: with 4 brushes, item 4 draws brush 3 and item 5 draws
	// brush 0 again.
	this->mBrushes [( item - 1 ) % count ].Draw ( device, xOff, yOff, zOff, xScale, yScale );
}

//----------------------------------------------------------------//
TQBox VEXOGfxQuadDeck2D::GetItemBounds ( uint32_t item ) {

	uint32_t count = this->mBrushes.Size ();
	if ( count ) {
		// Uses the same wrap as DrawIndex, so the box belongs to the brush that is drawn. The
		// origin is not added here, unlike in ComputeMaxBounds.
		return VEXOGfxQuad2D::GetBrushBounds ( this->mBrushes [( item - 1 ) % count ]);
	}
	TQBox bounds = TQBox::Origin ();
	return bounds;
}

//----------------------------------------------------------------//
bool VEXOGfxQuadDeck2D::Reserve ( uint32_t count ) {

	// Returning before the loop keeps the corners and UVs of the existing brushes when the new
	// storage is refused.
	if ( !this->mBrushes.TryInit ( count )) return false;
	for ( VEXOQuadBrush& brush : this->mBrushes ) {
		// After a successful reserve every brush is a unit square again, so scripts must set
		// corners and UVs after reserving, not before.
		VEXOGfxQuad2D::InitDefaultBrush ( brush );
	}
	return true;
}

//----------------------------------------------------------------//
VEXOGfxQuadDeck2D::VEXOGfxQuadDeck2D () {

	LuaBinding::SetType ( this );
	this->mContentMask = CONTENT_DRAWN;
}

//----------------------------------------------------------------//
VEXOGfxQuadDeck2D::~VEXOGfxQuadDeck2D () {
}
