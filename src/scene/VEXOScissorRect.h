// VEXOScissorRect: a placed rectangle that limits where the props holding it
// may draw. The rectangle is in the scissor rect's own model space, so it
// follows the node's transform, and a parent scissor rect clips it further.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQMetaMatrix4x4.h"
#include "foundation/TQMetaRect.h"
#include "sim/VEXOTransform.h"

class VEXOScissorRect : public VEXOTransform {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOScissorRect		();
					~VEXOScissorRect	() override;

	const TQMetaRect < float >& GetRect	() const { return this->mRect; }
	// The rectangle in window coordinates under worldToWnd, clipped by the parents.
	TQMetaRect < float > GetScissorRect	( const TQMatrix4x4& worldToWnd ) const;
	// False, changing nothing, when the link would make a loop.
	bool			SetParentScissorRect ( VEXOScissorRect* parent );
	void			SetRect				( float xMin, float yMin, float xMax, float yMax ) { this->mRect.Init ( xMin, yMin, xMax, yMax ); }

private:
	TQMetaRect < float > mRect;
	VEXOScissorRect* mParentScissorRect = nullptr;
};
