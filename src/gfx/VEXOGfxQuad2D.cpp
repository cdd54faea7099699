// VEXOGfxQuad2D: drawing and measuring the one quad, and its Lua setters.
#include "gfx/VEXOGfxQuad2D.h"

#include "core/VEXOLuaSetup.h"

#include <lauxlib.h>

//----------------------------------------------------------------//
TQBox VEXOGfxQuad2D::ComputeMaxBounds () {

	return GetBrushBounds ( this->mQuad );
}

//----------------------------------------------------------------//
void VEXOGfxQuad2D::DrawIndex ( uint32_t item, float xOff, float yOff, float zOff, float xScale, float yScale, float zScale ) {

	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	if ( !device ) return;
	VEXOQuadBrush::PrepareDeckDraw ( *device );
	this->mQuad.Draw ( *device, xOff, yOff, zOff, xScale, yScale );
}

//----------------------------------------------------------------//
TQBox VEXOGfxQuad2D::GetBrushBounds ( const VEXOQuadBrush& brush ) {

	TQMetaRect < float > rect = brush.GetModelBounds ();
	TQBox box;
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
	brush.SetUVs ( 0.0f, 1.0f, 1.0f, 0.0f );
}

//----------------------------------------------------------------//
void VEXOGfxQuad2D::RegisterLuaClass ( VEXOLuaState& state ) {

	state.SetField ( -1, "FILTER_BILERP",	( uint32_t )FILTER_BILERP );
	state.SetField ( -1, "FILTER_POINT",	( uint32_t )FILTER_POINT );
}

//----------------------------------------------------------------//
void VEXOGfxQuad2D::RegisterLuaFuncs ( VEXOLuaState& state ) {

	VEXODeck::RegisterLuaFuncs ( state );

	luaL_Reg regTable [] = {
		{ "setQuad",		_setQuad },
		{ "setRect",		_setRect },
		{ "setUVQuad",		_setUVQuad },
		{ "setUVRect",		_setUVRect },
		{ "transform",		_transform },
		{ "transformUV",	_transformUV },
		{ nullptr, nullptr }
	};
	luaL_register ( state, nullptr, regTable );
}

//----------------------------------------------------------------//
VEXOGfxQuad2D::VEXOGfxQuad2D () {

	this->SetType < VEXOGfxQuad2D, VEXODeck >( this );
	this->mContentMask = 1;
	InitDefaultBrush ( this->mQuad );
}

//----------------------------------------------------------------//
VEXOGfxQuad2D::~VEXOGfxQuad2D () {
}

//================================================================//
// Lua handlers
//================================================================//

//----------------------------------------------------------------//
// quad:setQuad ( x0, y0, x1, y1, x2, y2, x3, y3 )
int VEXOGfxQuad2D::_setQuad ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOGfxQuad2D, "UNNNNNNNN" )

	self->mQuad.SetVerts ( VEXOQuadBrush::GetLuaQuad ( state, 2 ));
	self->SetBoundsDirty ();
	return 0;
}

//----------------------------------------------------------------//
// quad:setRect ( xMin, yMin, xMax, yMax )
int VEXOGfxQuad2D::_setRect ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOGfxQuad2D, "UNNNN" )

	TQQuad quad;
	quad.Init ( VEXOQuadBrush::GetLuaRect ( state, 2 ));
	self->mQuad.SetVerts ( quad );
	self->SetBoundsDirty ();
	return 0;
}

//----------------------------------------------------------------//
// quad:setUVQuad ( x0, y0, x1, y1, x2, y2, x3, y3 )
int VEXOGfxQuad2D::_setUVQuad ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOGfxQuad2D, "UNNNNNNNN" )

	self->mQuad.SetUVs ( VEXOQuadBrush::GetLuaQuad ( state, 2 ));
	return 0;
}

//----------------------------------------------------------------//
// quad:setUVRect ( uMin, vMin, uMax, vMax )
int VEXOGfxQuad2D::_setUVRect ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOGfxQuad2D, "UNNNN" )

	TQQuad quad;
	quad.Init ( VEXOQuadBrush::GetLuaRect ( state, 2 ));
	self->mQuad.SetUVs ( quad );
	return 0;
}

//----------------------------------------------------------------//
// quad:transform ( transform )
int VEXOGfxQuad2D::_transform ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOGfxQuad2D, "UU" )

	TQAffine3D mtx;
	if ( VEXOQuadBrush::GetLuaTransform ( state, 2, mtx )) {
		self->mQuad.TransformVerts ( mtx );
		self->SetBoundsDirty ();
	}
	return 0;
}

//----------------------------------------------------------------//
// quad:transformUV ( transform )
int VEXOGfxQuad2D::_transformUV ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOGfxQuad2D, "UU" )

	TQAffine3D mtx;
	if ( VEXOQuadBrush::GetLuaTransform ( state, 2, mtx )) {
		self->mQuad.TransformUVs ( mtx );
	}
	return 0;
}
