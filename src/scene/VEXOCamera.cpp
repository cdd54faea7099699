// VEXOCamera: the camera's three matrices and its Lua surface.
#include "scene/VEXOCamera.h"

#include "core/VEXOLuaSetup.h"
#include "foundation/TQFloat.h"
#include "scene/VEXOViewport.h"

#include <cmath>

//================================================================//
// lua
//================================================================//

//----------------------------------------------------------------//
// camera:getFocalLength ( width )
int VEXOCamera::_getFocalLength ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOCamera, "UN" )

	float width = state.GetValue < float >( 2, 0.0f );
	float c = TQFloat::Cot ( self->mFieldOfView * TQFloat::DEG_TO_RAD * 0.5f );
	state.Push ( width * c * 0.5f );
	return 1;
}

//----------------------------------------------------------------//
// camera:setFarPlane ( [ far ] )
int VEXOCamera::_setFarPlane ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOCamera, "U" )
	self->mFarPlane = state.GetValue < float >( 2, 10000.0f );
	return 0;
}

//----------------------------------------------------------------//
// camera:setFieldOfView ( [ degrees ] )
int VEXOCamera::_setFieldOfView ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOCamera, "U" )
	self->mFieldOfView = state.GetValue < float >( 2, 60.0f );
	return 0;
}

//----------------------------------------------------------------//
// camera:setNearPlane ( [ near ] )
int VEXOCamera::_setNearPlane ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOCamera, "U" )
	self->mNearPlane = state.GetValue < float >( 2, 1.0f );
	return 0;
}

//----------------------------------------------------------------//
// camera:setOrtho ( [ ortho ] )
int VEXOCamera::_setOrtho ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOCamera, "U" )
	self->mOrtho = state.GetValue < bool >( 2, true );
	return 0;
}

//================================================================//
// VEXOCamera
//================================================================//

//----------------------------------------------------------------//
VEXOCamera::VEXOCamera () {

	this->SetType < VEXOCamera, VEXOTransform >( this );
}

//----------------------------------------------------------------//
VEXOCamera::~VEXOCamera () {
}

//----------------------------------------------------------------//
TQMatrix4x4 VEXOCamera::GetBillboardMtx () const {

	TQMatrix4x4 mtx;
	mtx.Init ( this->GetLocalToWorldMtx ());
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
	float w = fabsf ( rect.mXMax - rect.mXMin );
	float h = fabsf ( rect.mYMax - rect.mYMin );
	float n = this->mNearPlane;
	float f = this->mFarPlane;
	auto ratio = []( float a, float b ) { return ( b != 0.0f ) ? ( a / b ) : 0.0f; };

	TQMatrix4x4 rotation;
	rotation.RotateZ ( -viewport.GetRotation () * TQFloat::DEG_TO_RAD );

	TQMatrix4x4 proj;
	for ( uint32_t i = 0; i < 16; ++i ) {
		proj.m [ i ] = 0.0f;
	}

	if ( this->mOrtho ) {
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
		proj.m [ 5 ] = c * ratio ( w, h ) * scale.mY;
		proj.m [ 10 ] = ratio ( n + f, n - f );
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
	mtx.Multiply ( rotated, offset );
	return mtx;
}

//----------------------------------------------------------------//
TQMatrix4x4 VEXOCamera::GetViewMtx () const {

	TQMatrix4x4 mtx;
	mtx.Init ( this->GetWorldToLocalMtx ());
	return mtx;
}

//----------------------------------------------------------------//
void VEXOCamera::RegisterLuaFuncs ( VEXOLuaState& state ) {

	luaL_Reg regTable [] = {
		{ "getFarPlane",		VEXOLuaGetField < &VEXOCamera::mFarPlane > },
		{ "getFieldOfView",		VEXOLuaGetField < &VEXOCamera::mFieldOfView > },
		{ "getFocalLength",		_getFocalLength },
		{ "getNearPlane",		VEXOLuaGetField < &VEXOCamera::mNearPlane > },
		{ "setFarPlane",		_setFarPlane },
		{ "setFieldOfView",		_setFieldOfView },
		{ "setNearPlane",		_setNearPlane },
		{ "setOrtho",			_setOrtho },
		{ nullptr, nullptr }
	};
	luaL_register ( state, nullptr, regTable );
}
