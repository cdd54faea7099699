// VEXOViewport: its scale, its projections and the window mappings.
#include "scene/VEXOViewport.h"

#include "core/VEXOLuaSetup.h"

#include <lauxlib.h>

#include <algorithm>
#include <cmath>

namespace {

const float DEGREES_TO_RADIANS = 0.017453292f;

//----------------------------------------------------------------//
// The product that applies first, then second.
TQMatrix4x4 Then ( const TQMatrix4x4& first, const TQMatrix4x4& second ) {
	TQMatrix4x4 product;
	product.Multiply ( first, second );
	return product;
}

} // namespace

//----------------------------------------------------------------//
float VEXOViewport::GetAspect () const {

	return Divide ( fabsf ( this->Width ()), fabsf ( this->Height ()));
}

//----------------------------------------------------------------//
// Normalised (-1, 1) lands on the top-left corner, (1, -1) on the bottom-right.
void VEXOViewport::GetNormToWndMtx ( TQMatrix4x4& normToWnd ) const {

	float width = fabsf ( this->Width ());
	float height = fabsf ( this->Height ());
	float left = std::min ( this->mXMin, this->mXMax );
	float top = std::min ( this->mYMin, this->mYMax );

	TQMatrix4x4 scale;
	scale.Scale ( width / 2.0f, -height / 2.0f, 1.0f );
	TQMatrix4x4 move;
	move.Translate ( left + ( width / 2.0f ), top + ( height / 2.0f ), 0.0f );
	normToWnd = Then ( scale, move );
}

//----------------------------------------------------------------//
// View space's origin lands in the viewport's centre, shifted by the offset
// in normalised units.
void VEXOViewport::GetProjMtx ( TQMatrix4x4& proj ) const {

	TQVec2D scale = this->GetScale ();

	TQMatrix4x4 turn;
	turn.RotateZ ( -this->mRotation * DEGREES_TO_RADIANS );
	TQMatrix4x4 size;
	size.Scale ( Divide ( 2.0f * scale.mX, fabsf ( this->Width ())), Divide ( 2.0f * scale.mY, fabsf ( this->Height ())), -1.0f );
	TQMatrix4x4 shift;
	shift.Translate ( this->mOffset.mX, this->mOffset.mY, 0.0f );
	proj = Then ( Then ( turn, size ), shift );
}

//----------------------------------------------------------------//
// The first rule that matches: both scales, x alone, y alone, neither.
TQVec2D VEXOViewport::GetScale () const {

	float width = fabsf ( this->Width ());
	float height = fabsf ( this->Height ());

	TQVec2D scale;
	scale.Init ( 1.0f, 1.0f );
	if ( this->mXScale && this->mYScale ) {
		scale.Init ( Divide ( width, this->mScale.mX ), Divide ( height, this->mScale.mY ));
	}
	else if ( this->mXScale ) {
		float x = Divide ( width, this->mScale.mX );
		scale.Init ( x, x );
	}
	else if ( this->mYScale ) {
		float y = Divide ( height, this->mScale.mY );
		scale.Init ( y, y );
	}
	return scale;
}

//----------------------------------------------------------------//
void VEXOViewport::GetUnprojMtx ( TQMatrix4x4& unproj ) const {

	TQVec2D scale = this->GetScale ();

	TQMatrix4x4 shift;
	shift.Translate ( -this->mOffset.mX, -this->mOffset.mY, 0.0f );
	TQMatrix4x4 size;
	size.Scale (
		Divide ( 1.0f, Divide ( 2.0f * scale.mX, fabsf ( this->Width ()))),
		Divide ( 1.0f, Divide ( 2.0f * scale.mY, fabsf ( this->Height ()))),
		-1.0f
	);
	TQMatrix4x4 turn;
	turn.RotateZ ( this->mRotation * DEGREES_TO_RADIANS );
	unproj = Then ( Then ( shift, size ), turn );
}

//----------------------------------------------------------------//
void VEXOViewport::GetWndToWorldMtx ( TQMatrix4x4& wndToWorld, const TQMatrix4x4& view ) const {

	float width = fabsf ( this->Width ());
	float height = fabsf ( this->Height ());
	float left = std::min ( this->mXMin, this->mXMax );
	float top = std::min ( this->mYMin, this->mYMax );

	TQMatrix4x4 move;
	move.Translate (( -width / 2.0f ) - left, ( -height / 2.0f ) - top, 0.0f );
	TQMatrix4x4 normalise;
	normalise.Scale ( Divide ( 2.0f, width ), Divide ( -2.0f, height ), 1.0f );
	TQMatrix4x4 unproj;
	this->GetUnprojMtx ( unproj );
	TQMatrix4x4 worldFromView;
	worldFromView.Inverse ( view );

	wndToWorld = Then ( Then ( Then ( move, normalise ), unproj ), worldFromView );
}

//----------------------------------------------------------------//
void VEXOViewport::RegisterLuaFuncs ( VEXOLuaState& state ) {

	luaL_Reg regTable [] = {
		{ "setOffset",			_setOffset },
		{ "setRotation",		_setRotation },
		{ "setScale",			_setScale },
		{ "setSize",			_setSize },
		{ nullptr, nullptr }
	};
	luaL_register ( state, nullptr, regTable );
}

//----------------------------------------------------------------//
void VEXOViewport::SetScale ( float xScale, float yScale ) {

	this->mXScale = xScale != 0.0f;
	this->mYScale = yScale != 0.0f;
	this->mScale.Init ( xScale, yScale );
}

//----------------------------------------------------------------//
VEXOViewport::VEXOViewport () {

	this->SetType < VEXOViewport, VEXOLuaObject >( this );
	this->Init ( 0.0f, 0.0f, 1.0f, 1.0f );
	this->mScale.Init ( 1.0f, 1.0f );
	this->mOffset.Init ( 0.0f, 0.0f );
}

//----------------------------------------------------------------//
VEXOViewport::~VEXOViewport () {
}

//================================================================//
// Lua handlers
//================================================================//

//----------------------------------------------------------------//
// viewport:setOffset ( x, y ): in normalised units; ( -1, 1 ) puts the
// origin at the top-left corner.
int VEXOViewport::_setOffset ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOViewport, "UNN" )

	self->SetOffset ( state.GetValue < float >( 2, 0.0f ), state.GetValue < float >( 3, 0.0f ));
	return 0;
}

//----------------------------------------------------------------//
// viewport:setRotation ( [ degrees ] )
int VEXOViewport::_setRotation ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOViewport, "U" )

	self->SetRotation ( state.GetValue < float >( 2, 0.0f ));
	return 0;
}

//----------------------------------------------------------------//
// viewport:setScale ( xScale, yScale ): world units across; 0 keeps world
// units square from the other axis.
int VEXOViewport::_setScale ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOViewport, "UNN" )

	self->SetScale ( state.GetValue < float >( 2, 0.0f ), state.GetValue < float >( 3, 0.0f ));
	return 0;
}

//----------------------------------------------------------------//
// viewport:setSize ( width, height ) or viewport:setSize ( left, top, right, bottom )
int VEXOViewport::_setSize ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOViewport, "UNN" )

	if ( state.IsType ( 4, LUA_TNUMBER ) && state.IsType ( 5, LUA_TNUMBER )) {
		self->Init (
			state.GetValue < float >( 2, 0.0f ),
			state.GetValue < float >( 3, 0.0f ),
			state.GetValue < float >( 4, 0.0f ),
			state.GetValue < float >( 5, 0.0f )
		);
	}
	else {
		self->Init ( 0.0f, 0.0f, state.GetValue < float >( 2, 0.0f ), state.GetValue < float >( 3, 0.0f ));
	}
	return 0;
}
