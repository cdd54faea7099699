// VEXOViewport: the window rectangle a layer draws into, with how many world
// units it shows across, a shift of the picture in normalised units and a
// turn of the picture. It gives the projection of a layer without a camera
// and the mappings between normalised, window and world coordinates.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQMetaMatrix4x4.h"
#include "foundation/TQMetaRect.h"
#include "foundation/TQMetaVec2D.h"

class VEXOViewport : public virtual VEXOLuaObject, public TQMetaRect < float > {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOViewport		();
					~VEXOViewport		() override;

	float			GetAspect			() const;
	TQMatrix4x4		GetNormToWndMtx		() const;
	const TQVec2D&	GetOffset			() const { return this->mOffset; }
	TQMatrix4x4		GetProjMtx			() const;
	TQMetaRect < float > GetRect		() const { return *this; }
	float			GetRotation			() const { return this->mRotation; }
	// Window units per world unit.
	TQVec2D			GetScale			() const;
	TQMatrix4x4		GetUnprojMtx		() const;
	TQMatrix4x4		GetWndToWorldMtx	( const TQMatrix4x4& view ) const;
	void			SetOffset			( float x, float y ) { this->mOffset.Init ( x, y ); }
	void			SetRotation			( float degrees ) { this->mRotation = degrees; }
	// A zero scale on an axis takes that axis's scale from the other one.
	void			SetScale			( float xScale, float yScale );

private:
	float			GetWidth			() const;
	float			GetHeight			() const;

	bool			mXScale = true;
	bool			mYScale = true;
	TQVec2D			mScale;
	TQVec2D			mOffset;
	float			mRotation = 0.0f;	// degrees
};
