// VEXOGfxQuad2D: drawing and measuring the one quad, and its Lua setters.
#include "gfx/deck/VEXOGfxQuad2D.h"

#include "core/VEXOLuaBinding.h"
#include "gfx/deck/VEXOQuadSetters.h"

#include <lauxlib.h>

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOGfxQuad2D, VEXODeck ) {

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( FILTER_BILERP ),
		VEXO_CONST ( FILTER_POINT ),
	};

	// The setters reach the quad through GetQuad and GetQuadCount. This deck passes false where
	// the decks that hold many quads pass true.
	static void AddToInterface ( VEXOLuaState& state ) {
		VEXOQuadSetters < VEXOGfxQuad2D, false >::AddMethods ( state );
	}
};

//----------------------------------------------------------------//
TQBox VEXOGfxQuad2D::ComputeMaxBounds () {

	// One quad serves every item, so these bounds equal what GetItemBounds returns for any number.
	return GetBrushBounds ( this->mQuad );
}

//----------------------------------------------------------------//
void VEXOGfxQuad2D::DrawIndex ( VEXOGfxDevice& device, uint32_t item, float xOff, float yOff, float zOff, float xScale, float yScale, float zScale ) {

	// The device is prepared before the brush draws. The item number and zScale play no part,
	// since the quad is flat and shared by all items.
	VEXOQuadBrush::PrepareDeckDraw ( device );
	this->mQuad.Draw ( device, xOff, yOff, zOff, xScale, yScale );
}

//----------------------------------------------------------------//
TQBox VEXOGfxQuad2D::GetBrushBounds ( const VEXOQuadBrush& brush ) {

	TQMetaRect < float > rect = brush.GetModelBounds ();
	TQBox box;
	// mYMax goes in ahead of mYMin: the default brush gives (-0.5, 0.5, 0.5, -0.5), with both
	// depths 0.
	box.Init ( rect.mXMin, rect.mYMax, rect.mXMax, rect.mYMin, 0.0f, 0.0f );
	return box;
}

//----------------------------------------------------------------//
TQBox VEXOGfxQuad2D::GetItemBounds ( uint32_t item ) {

	return GetBrushBounds ( this->mQuad );
}

//----------------------------------------------------------------//
void VEXOGfxQuad2D::InitDefaultBrush ( VEXOQuadBrush& brush ) {

	brush.SetVerts ( -0.5f, -0.5f, 0.5f, 0.5f );
	// V runs against y: the lower edge at y -0.5 gets 1 and the upper edge at 0.5 gets 0.
	brush.SetUVs ( 0.0f, 1.0f, 1.0f, 0.0f );
}

//----------------------------------------------------------------//
VEXOGfxQuad2D::VEXOGfxQuad2D () {

	LuaBinding::SetType ( this );
	this->mContentMask = CONTENT_DRAWN;
	// Unlike the decks with pools, this one can draw before a script has set anything.
	InitDefaultBrush ( this->mQuad );
}

//----------------------------------------------------------------//
VEXOGfxQuad2D::~VEXOGfxQuad2D () {
}
