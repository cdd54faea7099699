// VEXOCameraAnchor2D: a rectangle that follows the world location of a parent
// transform, for a camera fitter to keep in view.
#pragma once

#include "core/VEXOLuaFactoryClass.h"
#include "foundation/TQMetaRect.h"
#include "foundation/TQMetaVec3D.h"
#include "sim/VEXONode.h"

class VEXOCameraAnchor2D : public virtual VEXONode {
public:

	enum {
		INHERIT_LOC,
		TOTAL_ATTR,
	};

	//----------------------------------------------------------------//
					VEXOCameraAnchor2D	();
					~VEXOCameraAnchor2D	() override;

	const TQVec3D&	GetLoc				() const { return this->mLoc; }
	// The rect moved to the anchor's location, each axis in order.
	TQRect			GetWorldRect		() const;
	void			SetParent			( VEXONode* parent );
	void			SetRect				( float xMin, float yMin, float xMax, float yMax ) { this->mRect.Init ( xMin, yMin, xMax, yMax ); }

	// Lua-facing
	VEXOLuaClass*	GetLuaClass			() override { return AffirmGlobal < VEXOLuaFactoryClass < VEXOCameraAnchor2D > >(); }
	void			RegisterLuaFuncs	( VEXOLuaState& state ) override;
	const char*		TypeName			() const override { return "VEXOCameraAnchor2D"; }

protected:
	void			OnNodeUpdate		() override;

private:
	TQRect			mRect;		// relative to mLoc
	TQVec3D			mLoc;		// the parent's world location at the last update

	static int		_setParent			( lua_State* L );
	static int		_setRect			( lua_State* L );
};
