// VEXOGfxQuad2D: drawing and measuring the one quad, and its Lua setters.
#include "gfx/VEXOGfxQuad2D.h"

#include "gfx/VEXOQuadBrushSetters.h"

#include <lauxlib.h>

//----------------------------------------------------------------//
TQBox VEXOGfxQuad2D::ComputeMaxBounds () {

	// With a single quad, the bounds of the whole deck and of each item are the same.
	return GetBrushBounds ( this->mQuad );
}

//----------------------------------------------------------------//
void VEXOGfxQuad2D::DrawIndex ( VEXOGfxDevice& device, uint32_t item, float xOff, float yOff, float zOff, float xScale, float yScale, float zScale ) {

	// The device is prepared before the brush draws. The item number is ignored, so each index
	// gives the same quad, and zOff and zScale are not passed on.
	VEXOQuadBrush::PrepareDeckDraw ( device );
	this->mQuad.Draw ( device, xOff, yOff, zOff, xScale, yScale );
}

//----------------------------------------------------------------//
TQBox VEXOGfxQuad2D::GetBrushBounds ( const VEXOQuadBrush& brush ) {

	TQMetaRect < float > rect = brush.GetModelBounds ();
	TQBox box;
	// The maximum y goes in before the minimum y, and both z values are 0, so the box is flat.
	box.Init ( rect.mXMin, rect.mYMax, rect.mXMax, rect.mYMin, 0.0f, 0.0f );
	return box;
}

//----------------------------------------------------------------//
TQBox VEXOGfxQuad2D::GetItemBounds ( uint32_t item ) {

	return GetBrushBounds ( this->mQuad );
}

//----------------------------------------------------------------//
void VEXOGfxQuad2D::InitDefaultBrush ( VEXOQuadBrush& brush ) {

	// A unit square centred on the origin. V runs against y: the corner at -0.5, -0.5 gets UV 0, 1
	// and the one at 0.5, 0.5 gets 1, 0.
	brush.SetVerts ( -0.5f, -0.5f, 0.5f, 0.5f );
	brush.SetUVs ( 0.0f, 1.0f, 1.0f, 0.0f );
}

//----------------------------------------------------------------//
void VEXOGfxQuad2D::RegisterLuaClass ( VEXOLuaState& state ) {

	state.SetField ( -1, "FILTER_BILERP",	( uint32_t )FILTER_BILERP );
	state.SetField ( -1, "FILTER_POINT",	( uint32_t )FILTER_POINT );
}

//----------------------------------------------------------------//
void VEXOGfxQuad2D::RegisterLuaFuncs ( VEXOLuaState& state ) {

	// The member pointer is a template argument, so the shared setters work on mQuad while
	// remaining plain functions that Lua can call.
	typedef VEXOQuadBrushSetters < VEXOGfxQuad2D, &VEXOGfxQuad2D::mQuad > Setters;
	luaL_Reg regTable [] = {
		{ "setQuad",		Setters::_setQuad },
		{ "setRect",		Setters::_setRect },
		{ "setUVQuad",		Setters::_setUVQuad },
		{ "setUVRect",		Setters::_setUVRect },
		{ "transform",		Setters::_transform },
		{ "transformUV",	Setters::_transformUV },
		{ nullptr, nullptr }
	};
	luaL_register ( state, nullptr, regTable );
}

//----------------------------------------------------------------//
VEXOGfxQuad2D::VEXOGfxQuad2D () {

	this->SetType < VEXOGfxQuad2D, VEXODeck >( this );
	this->mContentMask = 1;
	// Gives the quad corners and UVs before a script has called a setter.
	InitDefaultBrush ( this->mQuad );
}

//----------------------------------------------------------------//
VEXOGfxQuad2D::~VEXOGfxQuad2D () {
}
