// VEXOCamera: the camera's three matrices and its Lua surface.
#include "scene/VEXOCamera.h"

#include "core/VEXOLuaBinding.h"
#include "foundation/TQFloat.h"
#include "scene/VEXOViewport.h"

#include <cmath>

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOCamera, VEXOTransform ) {

	//----------------------------------------------------------------//
	// camera:getFocalLength ( width )
	static int _getFocalLength ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOCamera, "UN" )

		float width = state.GetValue < float >( 2, 0.0f );
		// Half the width times the cotangent of half the angle is the distance at which width
		// units exactly fill the horizontal view: a width of 320 at 60 degrees gives 320 * 1.732 *
		// 0.5, about 277.
		float c = TQFloat::Cot ( self->mFieldOfView * TQFloat::DEG_TO_RAD * 0.5f );
		state.Push ( width * c * 0.5f );
		return 1;
	}

	// The values beside the plane and field of view setters match the member initialisers in the
	// header, so change them together. The one for setOrtho is true, although mOrtho starts false.
	static constexpr VEXOLuaRow METHODS [] = {
		Get < &VEXOCamera::mFarPlane >( "getFarPlane" ),
		Get < &VEXOCamera::mFieldOfView >( "getFieldOfView" ),
		Handler ( "getFocalLength", _getFocalLength ),
		Get < &VEXOCamera::mNearPlane >( "getNearPlane" ),
		Set < &VEXOCamera::mFarPlane >( "setFarPlane", 10000.0f ).CheckSelfOnly (),
		Set < &VEXOCamera::mFieldOfView >( "setFieldOfView", 60.0f ).CheckSelfOnly (),
		Set < &VEXOCamera::mNearPlane >( "setNearPlane", 1.0f ).CheckSelfOnly (),
		Set < &VEXOCamera::mOrtho >( "setOrtho", true ).CheckSelfOnly (),
	};
};

//================================================================//
// VEXOCamera
//================================================================//

//----------------------------------------------------------------//
VEXOCamera::VEXOCamera () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOCamera::~VEXOCamera () {
}

//----------------------------------------------------------------//
TQMatrix4x4 VEXOCamera::GetBillboardMtx () const {

	TQMatrix4x4 mtx;
	mtx.Init ( this->GetLocalToWorldMtx ());
	// Elements 12 to 14 hold the translation. They are cleared in a copy, so the camera's own
	// transform keeps its position.
	mtx.m [ 12 ] = 0.0f;
	mtx.m [ 13 ] = 0.0f;
	mtx.m [ 14 ] = 0.0f;
	return mtx;
}

//----------------------------------------------------------------//
// Degenerate inputs (equal planes, an empty viewport, a field of view of 0
// or 180 degrees) give zeros instead of infinities or NaN, so the layer
// draws nothing rather than feeding NaN to the view volume.
TQMatrix4x4 VEXOCamera::GetProjMtx ( const VEXOViewport& viewport ) const {

	TQMetaRect < float > rect = viewport.GetRect ();
	TQVec2D scale = viewport.GetScale ();
	// Sizes are taken without sign, so a rect whose yMin is above its yMax does not mirror the
	// picture; only the viewport's scale can.
	float w = fabsf ( rect.mXMax - rect.mXMin );
	float h = fabsf ( rect.mYMax - rect.mYMin );
	float n = this->mNearPlane;
	float f = this->mFarPlane;
	auto ratio = []( float a, float b ) { return ( b != 0.0f ) ? ( a / b ) : 0.0f; };

	TQMatrix4x4 rotation;
	rotation.RotateZ ( -viewport.GetRotation () * TQFloat::DEG_TO_RAD );

	TQMatrix4x4 proj;
	// Each branch below fills in just the elements it needs and relies on the others being zero,
	// element 15 in the perspective case among them.
	for ( uint32_t i = 0; i < 16; ++i ) {
		proj.m [ i ] = 0.0f;
	}

	if ( this->mOrtho ) {
		// The rect's full size spans two clip units: with w at 320 the factor is 0.00625, so x =
		// 160 lands on 1. Depth runs from -1 at z = -n to 1 at z = -f.
		proj.m [ 0 ] = ratio ( 2.0f, w ) * scale.mX;
		proj.m [ 5 ] = ratio ( 2.0f, h ) * scale.mY;
		proj.m [ 10 ] = ratio ( -2.0f, f - n );
		proj.m [ 14 ] = ratio ( -( n + f ), f - n );
		proj.m [ 15 ] = 1.0f;
	}
	else {
		float c = TQFloat::Cot ( this->mFieldOfView * TQFloat::DEG_TO_RAD * 0.5f );
		if ( !std::isfinite ( c )) {
			c = 0.0f;
		}
		proj.m [ 0 ] = c * scale.mX;
		// The field of view is horizontal, so only y is corrected for the shape: a 320 by 160
		// viewport doubles c here.
		proj.m [ 5 ] = c * ratio ( w, h ) * scale.mY;
		proj.m [ 10 ] = ratio ( n + f, n - f );
		// Makes the clip w equal to -z, which gives the divide by distance. With elements 10 and
		// 14, z = -n then comes out at depth -1 and z = -f at 1.
		proj.m [ 11 ] = -1.0f;
		proj.m [ 14 ] = ratio ( 2.0f * n * f, n - f );
	}

	TQMatrix4x4 rotated;
	rotated.Multiply ( rotation, proj );

	TQMatrix4x4 offset;
	offset.Ident ();
	offset.m [ 12 ] = viewport.GetOffset ().mX;
	offset.m [ 13 ] = viewport.GetOffset ().mY;

	TQMatrix4x4 mtx;
	// Matrix products do not commute: the rotation is combined with the projection first and the
	// viewport's offset last, and swapping operands would change where the picture lands.
	mtx.Multiply ( rotated, offset );
	return mtx;
}

//----------------------------------------------------------------//
TQMatrix4x4 VEXOCamera::GetViewMtx () const {

	TQMatrix4x4 mtx;
	mtx.Init ( this->GetWorldToLocalMtx ());
	return mtx;
}
