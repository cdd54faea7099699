// VEXOCamera: the transform a layer looks through. It adds a field of view,
// near and far planes and an orthographic switch, and builds the view,
// projection and billboard matrices the layer hands to the device.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQMetaMatrix4x4.h"
#include "sim/VEXOTransform.h"

class VEXOViewport;

class VEXOCamera : public VEXOTransform {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOCamera			();
					~VEXOCamera			() override;

	// The camera's rotation and scale without its position.
	TQMatrix4x4		GetBillboardMtx		() const;
	TQMatrix4x4		GetProjMtx			( const VEXOViewport& viewport ) const;
	TQMatrix4x4		GetViewMtx			() const;
	void			SetFarPlane			( float far ) { this->mFarPlane = far; }
	void			SetFieldOfView		( float degrees ) { this->mFieldOfView = degrees; }
	void			SetNearPlane		( float near ) { this->mNearPlane = near; }
	void			SetOrtho			( bool ortho ) { this->mOrtho = ortho; }

private:
	float			mFieldOfView = 60.0f;	// horizontal, degrees
	float			mNearPlane = 1.0f;
	float			mFarPlane = 10000.0f;
	bool			mOrtho = false;
};
