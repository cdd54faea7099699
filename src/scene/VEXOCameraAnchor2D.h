// VEXOCameraAnchor2D: a rectangle that follows the world location of a parent
// transform, for a camera fitter to keep in view.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQMetaRect.h"
#include "foundation/TQMetaVec3D.h"
#include "sim/VEXONode.h"

class VEXOCameraAnchor2D : public virtual VEXONode {
	VEXO_LUA_CLASS
public:

	enum {
		INHERIT_LOC,
		TOTAL_ATTR,
	};

	// The rect goes into the fitter's camera: no NaN or infinity.
	static constexpr bool LUA_FINITE_NUMBERS = true;

	//----------------------------------------------------------------//
					VEXOCameraAnchor2D	();
					~VEXOCameraAnchor2D	() override;

	const TQVec3D&	GetLoc				() const { return this->mLoc; }
	// The rect moved to the anchor's location, each axis in order.
	TQRect			GetWorldRect		() const;
	void			SetParent			( VEXONode* parent );
	void			SetRect				( float xMin, float yMin, float xMax, float yMax ) { this->mRect.Init ( xMin, yMin, xMax, yMax ); }

protected:
	void			OnNodeUpdate		() override;

private:
	TQRect			mRect;		// relative to mLoc
	TQVec3D			mLoc;		// the parent's world location at the last update
};
