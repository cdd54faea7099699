// VEXOCameraFitter2D: an action that, while it runs, moves and zooms a camera
// so that a set of anchors stays in view of a viewport, optionally kept
// inside a bounds rectangle, easing toward the fit with a damper.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQMetaRect.h"
#include "foundation/TQMetaVec3D.h"
#include "sim/VEXOAction.h"
#include "sim/VEXONode.h"

#include <set>

class VEXOCameraAnchor2D;
class VEXOTransform;
class VEXOViewport;

class VEXOCameraFitter2D : public VEXOAction, public virtual VEXONode {
	VEXO_LUA_CLASS
public:

	enum {
		FITTING_MODE_SEEK_LOC		= 1 << 0,
		FITTING_MODE_SEEK_SCALE		= 1 << 1,
		FITTING_MODE_APPLY_ANCHORS	= 1 << 2,
		FITTING_MODE_APPLY_BOUNDS	= 1 << 3,
		FITTING_MODE_DEFAULT		= FITTING_MODE_SEEK_LOC | FITTING_MODE_SEEK_SCALE | FITTING_MODE_APPLY_ANCHORS,
		FITTING_MODE_MASK			= 0x0f,
	};

	// What the fitter is given ends up in the camera's matrix: no NaN or infinity.
	static constexpr bool LUA_FINITE_NUMBERS = true;

	//----------------------------------------------------------------//
					VEXOCameraFitter2D	();
					~VEXOCameraFitter2D	() override;

	// Adds the mode's bits.
	void			AddFitMode			( uint32_t mode ) { this->mFitMode |= mode; }
	void			ClearAnchors		();
	void			ClearFitMode		( uint32_t mask ) { this->mFitMode &= ~mask; }
	// The distance left between the camera and the target, scale included.
	float			GetFitDistance		() const;
	const TQVec3D&	GetFitLoc			() const { return this->mFitLoc; }
	float			GetFitScale			() const { return this->mFitScale; }
	const TQVec3D&	GetTargetLoc		() const { return this->mTargetLoc; }
	float			GetTargetScale		() const { return this->mTargetScale; }
	void			InsertAnchor		( VEXOCameraAnchor2D& anchor );
	bool			IsDone				() override { return false; }
	void			RemoveAnchor		( VEXOCameraAnchor2D& anchor );
	void			SetBounds			( const TQRect& bounds );
	void			SetCamera			( VEXOTransform* camera );
	void			SetDamper			( float damper ) { this->mDamper = damper; }
	// Each turns off the fit to anchors and recomputes the target.
	void			SetFitLoc			( float x, float y );
	void			SetFitScale			( float scale );
	void			SetViewport			( VEXOViewport* viewport );
	// Puts the transform at the target as it stands, without recomputing it.
	void			SnapToTarget		( VEXOTransform& transform, bool loc, bool scale );

protected:
	void			OnNodeUpdate		() override;
	void			OnUpdate			( float step ) override;

private:
	void			FitToAnchors		();
	// The world area the viewport shows through a camera at the origin, scale 1.
	TQRect			GetWorldRect		() const;
	void			UpdateTarget		();

	VEXOTransform*	mCamera = nullptr;
	VEXOViewport*	mViewport = nullptr;
	std::set < VEXOCameraAnchor2D* > mAnchors;
	TQVec3D			mFitLoc;
	float			mFitScale = 1.0f;
	TQVec3D			mTargetLoc;
	float			mTargetScale = 1.0f;
	TQRect			mBounds;
	float			mMin = 0.0f;		// least width and height of the fitted anchor rect
	float			mDamper = 0.0f;		// 0 snaps; toward 1 eases more slowly
	uint32_t		mFitMode = FITTING_MODE_DEFAULT;
};
