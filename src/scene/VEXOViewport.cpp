// VEXOViewport: scale, projection and the window mappings.
#include "scene/VEXOViewport.h"

#include "core/VEXOLuaBinding.h"
#include "foundation/TQFloat.h"

#include <cmath>

namespace {

//----------------------------------------------------------------//
TQMatrix4x4 Scaling ( float x, float y, float z ) {
	TQMatrix4x4 mtx;
	mtx.Ident ();
	mtx.m [ 0 ] = x;
	mtx.m [ 5 ] = y;
	mtx.m [ 10 ] = z;
	return mtx;
}

//----------------------------------------------------------------//
TQMatrix4x4 Translation ( float x, float y, float z ) {
	TQMatrix4x4 mtx;
	// Elements 12 to 14 hold the shift, next to the diagonal that Scaling fills. Both helpers must
	// keep to this one layout for their products to make sense.
	mtx.Ident ();
	mtx.m [ 12 ] = x;
	mtx.m [ 13 ] = y;
	mtx.m [ 14 ] = z;
	return mtx;
}

//----------------------------------------------------------------//
TQMatrix4x4 Then ( const TQMatrix4x4& first, const TQMatrix4x4& second ) {
	TQMatrix4x4 mtx;
	// The left factor acts on a point first, so chains of Then read in the order in which the
	// steps happen.
	mtx.Multiply ( first, second );
	return mtx;
}

//----------------------------------------------------------------//
// A zero-size rect has no scale to give: dividing by it would put NaN into
// every matrix built from it, so such an axis maps with 0 instead.
float Ratio ( float a, float b ) {
	return ( b != 0.0f ) ? ( a / b ) : 0.0f;
}

} // namespace

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOViewport, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// viewport:setSize ( width, height ) or viewport:setSize ( left, top, right, bottom )
	static int _setSize ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOViewport, "UNN" )

		if ( state.CheckParams ( 4, "NN", false )) {
			// Four numbers are the edges themselves; with fewer, the two numbers are a size and
			// the rect starts at ( 0, 0 ).
			self->Init ( state.GetValue < float >( 2, 0.0f ), state.GetValue < float >( 3, 0.0f ), state.GetValue < float >( 4, 0.0f ), state.GetValue < float >( 5, 0.0f ));
		}
		else {
			self->Init ( 0.0f, 0.0f, state.GetValue < float >( 2, 0.0f ), state.GetValue < float >( 3, 0.0f ));
		}
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Method < &VEXOViewport::SetOffset >( "setOffset" ),
		Method < &VEXOViewport::SetRotation >( "setRotation", 0.0f ).CheckSelfOnly (),
		Method < &VEXOViewport::SetScale >( "setScale" ),
		Handler ( "setSize", _setSize ),
	};
};

//================================================================//
// VEXOViewport
//================================================================//

//----------------------------------------------------------------//
VEXOViewport::VEXOViewport () {

	LuaBinding::SetType ( this );
	// A rect of 1 by 1 showing 1 by 1 units gives a scale of 1, so the mappings have no zero
	// divisor before a size is set. The scale flags start as true, which matches the non-zero
	// scale set here.
	this->Init ( 0.0f, 0.0f, 1.0f, 1.0f );
	this->mScale.Init ( 1.0f, 1.0f );
	this->mOffset.Init ( 0.0f, 0.0f );
}

//----------------------------------------------------------------//
VEXOViewport::~VEXOViewport () {
}

//----------------------------------------------------------------//
float VEXOViewport::GetAspect () const {

	return Ratio ( this->GetWidth (), this->GetHeight ());
}

//----------------------------------------------------------------//
float VEXOViewport::GetHeight () const {

	// The absolute value keeps the size positive when the edges were given in reverse order.
	return fabsf ( this->mYMax - this->mYMin );
}

//----------------------------------------------------------------//
TQMatrix4x4 VEXOViewport::GetNormToWndMtx () const {

	float w = this->GetWidth ();
	float h = this->GetHeight ();
	// Normalised y grows upward and window y downward, hence the negative y scale. For a rect from
	// ( 0, 0 ) to ( 320, 480 ), the point ( -1, 1 ) lands on ( 0, 0 ) and ( 1, -1 ) on ( 320, 480
	// ).
	return Then ( Scaling ( w * 0.5f, -h * 0.5f, 1.0f ), Translation ( this->mXMin + ( w * 0.5f ), this->mYMin + ( h * 0.5f ), 0.0f ));
}

//----------------------------------------------------------------//
TQMatrix4x4 VEXOViewport::GetProjMtx () const {

	TQVec2D scale = this->GetScale ();
	TQMatrix4x4 rotation;
	rotation.RotateZ ( -this->mRotation * TQFloat::DEG_TO_RAD );

	// Normalised space is 2 wide, hence the factor 2. With a width of 320 showing 160 units, the
	// scale is 2 and the factor 4 / 320 = 0.0125, so x = 80 reaches the edge at 1. Turning comes
	// before scaling, so unequal axis factors do not skew the angle in world units.
	TQMatrix4x4 mtx = Then ( rotation, Scaling ( Ratio ( 2.0f * scale.mX, this->GetWidth ()), Ratio ( 2.0f * scale.mY, this->GetHeight ()), -1.0f ));
	// The offset comes last and is therefore in normalised units: an x offset of 1 moves the
	// picture by half the width, whatever the scale.
	return Then ( mtx, Translation ( this->mOffset.mX, this->mOffset.mY, 0.0f ));
}

//----------------------------------------------------------------//
TQVec2D VEXOViewport::GetScale () const {

	float w = this->GetWidth ();
	float h = this->GetHeight ();

	TQVec2D scale;
	// The flags are false exactly when the stored scale is 0, so no branch divides by zero.
	if ( this->mXScale && this->mYScale ) {
		scale.Init ( w / this->mScale.mX, h / this->mScale.mY );
	}
	else if ( this->mXScale ) {
		scale.mX = w / this->mScale.mX;
		// The other axis takes the same ratio, which keeps world units square. A 320 by 480 rect
		// with a scale of ( 160, 0 ) gives 2 on both axes and so shows 240 units in height.
		scale.mY = scale.mX;
	}
	else if ( this->mYScale ) {
		scale.mY = h / this->mScale.mY;
		scale.mX = scale.mY;
	}
	else {
		scale.Init ( 1.0f, 1.0f );
	}
	return scale;
}

//----------------------------------------------------------------//
TQMatrix4x4 VEXOViewport::GetUnprojMtx () const {

	TQVec2D scale = this->GetScale ();
	TQMatrix4x4 rotation;
	rotation.RotateZ ( this->mRotation * TQFloat::DEG_TO_RAD );

	// Undoes GetProjMtx step by step in reverse order: offset, scale, then the opposite turn.
	// Where that one scales by 0.0125, this one scales by 320 / 4 = 80. A change to either method
	// needs its counterpart in the other.
	TQMatrix4x4 mtx = Then ( Translation ( -this->mOffset.mX, -this->mOffset.mY, 0.0f ), Scaling ( Ratio ( this->GetWidth (), 2.0f * scale.mX ), Ratio ( this->GetHeight (), 2.0f * scale.mY ), -1.0f ));
	return Then ( mtx, rotation );
}

//----------------------------------------------------------------//
float VEXOViewport::GetWidth () const {

	return fabsf ( this->mXMax - this->mXMin );
}

//----------------------------------------------------------------//
TQMatrix4x4 VEXOViewport::GetWndToWorldMtx ( const TQMatrix4x4& view ) const {

	float w = this->GetWidth ();
	float h = this->GetHeight ();

	// The inverse of GetNormToWndMtx: move the rect's centre to the origin, then scale to the
	// range -1 to 1 with y flipped. In a 320 by 480 rect at the origin, ( 0, 0 ) becomes ( -160,
	// -240 ) and then ( -1, 1 ).
	TQMatrix4x4 mtx = Then ( Translation (( -w * 0.5f ) - this->mXMin, ( -h * 0.5f ) - this->mYMin, 0.0f ), Scaling ( Ratio ( 2.0f, w ), Ratio ( -2.0f, h ), 1.0f ));
	mtx = Then ( mtx, this->GetUnprojMtx ());

	TQMatrix4x4 invView;
	// The view matrix is applied before projection, so its inverse has to be the last step on the
	// way back.
	invView.Inverse ( view );
	return Then ( mtx, invView );
}

//----------------------------------------------------------------//
void VEXOViewport::SetScale ( float xScale, float yScale ) {

	// Flag and value are set together because GetScale relies on them agreeing. If both scales are
	// 0, it falls back to one window unit per world unit; a negative scale counts as set and
	// mirrors its axis.
	this->mXScale = ( xScale != 0.0f );
	this->mScale.mX = xScale;
	this->mYScale = ( yScale != 0.0f );
	this->mScale.mY = yScale;
}
