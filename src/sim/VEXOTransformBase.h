// VEXOTransformBase: a node that owns a local-to-world matrix and its
// inverse and publishes read-only world attributes derived from them.
// Transforms build the matrices from their fields; physics bodies fill them.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQMetaAffine3D.h"
#include "sim/VEXONode.h"

class VEXOTransformBase : public virtual VEXONode {
	VEXO_LUA_BASE_CLASS
public:
	enum {
		ATTR_WORLD_X_LOC,
		ATTR_WORLD_Y_LOC,
		ATTR_WORLD_Z_LOC,
		ATTR_WORLD_Z_ROT,
		ATTR_WORLD_X_SCL,
		ATTR_WORLD_Y_SCL,
		ATTR_WORLD_Z_SCL,
		TRANSFORM_TRAIT,
		TOTAL_ATTR,
	};

	//----------------------------------------------------------------//
					VEXOTransformBase	();
					~VEXOTransformBase	() override;

	bool			ApplyAttrOp			( uint32_t attrID, VEXOAttrOp& attrOp, uint32_t op ) override;
	const TQAffine3D& GetLocalToWorldMtx () const { return this->mLocalToWorldMtx; }
	// The inverse of the local-to-world matrix, worked out when first read
	// after a change: most transforms are never asked for it.
	const TQAffine3D& GetWorldToLocalMtx () const;
	// The world z rotation in degrees, ( -180, 180 ].
	float			GetWorldRot			() const;

protected:
	// Every change of mLocalToWorldMtx is followed by this, or by writing
	// its inverse through WorldToLocalToFill.
	void			LocalToWorldChanged	() { this->mWorldToLocalStale = true; }
	// For a class that works the inverse out itself (a rotation's is its
	// transpose): what it writes there is the inverse until the next change.
	TQAffine3D&		WorldToLocalToFill	() { this->mWorldToLocalStale = false; return this->mWorldToLocalMtx; }

	TQAffine3D		mLocalToWorldMtx;

private:
	// A world location, rotation or scale attribute index's value.
	[[ gnu::noinline ]] float GetWorldValue ( uint32_t index ) const;

	mutable TQAffine3D	mWorldToLocalMtx;
	mutable bool		mWorldToLocalStale = false;
};
