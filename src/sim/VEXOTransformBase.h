// VEXOTransformBase: a node that owns a local-to-world matrix, gives its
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
	// The inverse of the local-to-world matrix, worked out when read: most
	// transforms are never asked for it, and a kept copy would lie between
	// the fields every step reads of every transform.
	TQAffine3D		GetWorldToLocalMtx	() const;
	// The world z rotation in degrees, ( -180, 180 ].
	float			GetWorldRot			() const;

protected:
	// Every change of mLocalToWorldMtx is followed by one of these.
	void			LocalToWorldChanged	() { this->mRigid = false; }
	// For a matrix that only turns about z and moves in x and y, the rest
	// identity: its inverse is worked out as the transpose.
	void			RigidLocalToWorldChanged () { this->mRigid = true; }

	TQAffine3D		mLocalToWorldMtx;

private:
	// A world location, rotation or scale attribute index's value.
	[[ gnu::noinline ]] float GetWorldValue ( uint32_t index ) const;

	bool			mRigid = false;
};
