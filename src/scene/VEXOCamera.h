// VEXOCamera: a transform that a layer looks through. It adds a field of
// view, near and far planes and an orthographic switch, and builds the view
// matrix, the projection for a viewport and the billboard matrix from its
// transform as of its last node update.
#pragma once

#include "core/VEXOLuaFactoryClass.h"
#include "foundation/TQMetaMatrix4x4.h"
#include "sim/VEXOTransform.h"

class VEXOViewport;

class VEXOCamera : public VEXOTransform {
public:

	//----------------------------------------------------------------//
					VEXOCamera			();
					~VEXOCamera			() override;

	// The camera's rotation and scale without its position.
	void			GetBillboardMtx		( TQMatrix4x4& billboard ) const;
	float			GetFarPlane			() const { return this->mFarPlane; }
	float			GetFieldOfView		() const { return this->mFieldOfView; }
	float			GetNearPlane		() const { return this->mNearPlane; }
	// View space rotated by the viewport's turn, projected, then shifted by
	// its offset in clip space.
	void			GetProjMtx			( TQMatrix4x4& proj, const VEXOViewport& viewport ) const;
	void			GetViewMtx			( TQMatrix4x4& view ) const;
	bool			IsOrtho				() const { return this->mOrtho; }
	void			SetFarPlane			( float far ) { this->mFarPlane = far; }
	void			SetFieldOfView		( float degrees ) { this->mFieldOfView = degrees; }
	void			SetNearPlane		( float near ) { this->mNearPlane = near; }
	void			SetOrtho			( bool ortho ) { this->mOrtho = ortho; }

	// Lua-facing
	VEXOLuaClass*	GetLuaClass			() override { return AffirmGlobal < VEXOLuaFactoryClass < VEXOCamera > >(); }
	void			RegisterLuaFuncs	( VEXOLuaState& state ) override;
	const char*		TypeName			() const override { return "VEXOCamera"; }

private:
	float			mFieldOfView = 60.0f;	// horizontal, degrees; perspective only
	float			mNearPlane = 1.0f;
	float			mFarPlane = 10000.0f;
	bool			mOrtho = false;

	static int		SetField			( lua_State* L, float VEXOCamera::* field, float value );

	static int		_getFocalLength		( lua_State* L );
	static int		_setFarPlane		( lua_State* L );
	static int		_setFieldOfView		( lua_State* L );
	static int		_setNearPlane		( lua_State* L );
	static int		_setOrtho			( lua_State* L );
};
