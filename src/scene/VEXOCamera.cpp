// VEXOCamera: view, projection and billboard matrices.
#include "scene/VEXOCamera.h"

#include "core/VEXOLuaSetup.h"
#include "foundation/TQFloat.h"
#include "scene/VEXOViewport.h"

#include <lauxlib.h>

#include <cmath>

namespace {

const float DEGREES_TO_RADIANS = 0.017453292f;

} // namespace

//----------------------------------------------------------------//
void VEXOCamera::GetBillboardMtx ( TQMatrix4x4& billboard ) const {

	billboard.Init ( this->GetLocalToWorldMtx ());
	billboard.m [ 12 ] = 0.0f;
	billboard.m [ 13 ] = 0.0f;
	billboard.m [ 14 ] = 0.0f;
}

//----------------------------------------------------------------//
// A viewport of no size gives zeros where its width or height divides.
void VEXOCamera::GetProjMtx ( TQMatrix4x4& proj, const VEXOViewport& viewport ) const {

	float width = fabsf ( viewport.Width ());
	float height = fabsf ( viewport.Height ());
	TQVec2D scale = viewport.GetScale ();
	float near = this->mNearPlane;
	float far = this->mFarPlane;

	TQMatrix4x4 turn;
	turn.RotateZ ( -viewport.GetRotation () * DEGREES_TO_RADIANS );

	TQMatrix4x4 project;
	for ( float& element : project.m ) {
		element = 0.0f;
	}
	if ( this->mOrtho ) {
		project.m [ 0 ] = VEXOViewport::Divide ( 2.0f, width ) * scale.mX;
		project.m [ 5 ] = VEXOViewport::Divide ( 2.0f, height ) * scale.mY;
		project.m [ 10 ] = -2.0f / ( far - near );
		project.m [ 14 ] = -( near + far ) / ( far - near );
		project.m [ 15 ] = 1.0f;
	}
	else {
		float cot = TQFloat::Cot ( this->mFieldOfView * DEGREES_TO_RADIANS * 0.5f );
		project.m [ 0 ] = cot * scale.mX;
		project.m [ 5 ] = cot * VEXOViewport::Divide ( width, height ) * scale.mY;
		project.m [ 10 ] = ( near + far ) / ( near - far );
		project.m [ 11 ] = -1.0f;
		project.m [ 14 ] = ( 2.0f * near * far ) / ( near - far );
	}

	TQMatrix4x4 turned;
	turned.Multiply ( turn, project );
	TQMatrix4x4 shift;
	shift.Translate ( viewport.GetOffset ().mX, viewport.GetOffset ().mY, 0.0f );
	proj.Multiply ( turned, shift );
}

//----------------------------------------------------------------//
void VEXOCamera::GetViewMtx ( TQMatrix4x4& view ) const {

	view.Init ( this->GetWorldToLocalMtx ());
}

//----------------------------------------------------------------//
// The body of the three setters of a number with its default.
int VEXOCamera::SetField ( lua_State* L, float VEXOCamera::* field, float value ) {
	VEXO_LUA_SETUP ( VEXOCamera, "U" )

	self->*field = state.GetValue < float >( 2, value );
	return 0;
}

//----------------------------------------------------------------//
void VEXOCamera::RegisterLuaFuncs ( VEXOLuaState& state ) {

	VEXOTransform::RegisterLuaFuncs ( state );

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

//----------------------------------------------------------------//
VEXOCamera::VEXOCamera () {

	this->SetType < VEXOCamera, VEXOTransform >( this );
}

//----------------------------------------------------------------//
VEXOCamera::~VEXOCamera () {
}

//================================================================//
// Lua handlers
//================================================================//

//----------------------------------------------------------------//
// camera:getFocalLength ( width ): the distance at which width world units
// fill the field of view.
int VEXOCamera::_getFocalLength ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOCamera, "UN" )

	float width = state.GetValue < float >( 2, 0.0f );
	state.Push ( width * TQFloat::Cot ( self->mFieldOfView * DEGREES_TO_RADIANS * 0.5f ) * 0.5f );
	return 1;
}

//----------------------------------------------------------------//
// camera:setFarPlane ( [ far ] )
int VEXOCamera::_setFarPlane ( lua_State* L ) {
	return SetField ( L, &VEXOCamera::mFarPlane, 10000.0f );
}

//----------------------------------------------------------------//
// camera:setFieldOfView ( [ degrees ] )
int VEXOCamera::_setFieldOfView ( lua_State* L ) {
	return SetField ( L, &VEXOCamera::mFieldOfView, 60.0f );
}

//----------------------------------------------------------------//
// camera:setNearPlane ( [ near ] )
int VEXOCamera::_setNearPlane ( lua_State* L ) {
	return SetField ( L, &VEXOCamera::mNearPlane, 1.0f );
}

//----------------------------------------------------------------//
// camera:setOrtho ( [ ortho ] )
int VEXOCamera::_setOrtho ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOCamera, "U" )

	self->mOrtho = state.GetValue < bool >( 2, true );
	return 0;
}
