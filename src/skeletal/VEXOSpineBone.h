// VEXOSpineBone: one bone of a skeleton instance as a transform of the node
// graph, so that props can inherit its world matrix and follow a hand.
// Unlocked, its location, z rotation and x, y scale attributes are the
// bone's local pose; a locked component is the transform's own and is
// pushed into the bone, overriding the animation. Handed out by
// VEXOSpineSkeleton, which binds it; unbound it is a plain transform.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "sim/VEXOTransform.h"

class VEXOSpineSkeleton;
struct spBone;

class VEXOSpineBone : public VEXOTransform {
	VEXO_LUA_CLASS
public:

	enum {
		LOCK_LOC	= 0x01,
		LOCK_SCL	= 0x02,
		LOCK_ROT	= 0x04,
		LOCK_ALL	= LOCK_LOC | LOCK_SCL | LOCK_ROT,
	};

	//----------------------------------------------------------------//
					VEXOSpineBone		();
					~VEXOSpineBone		() override;

	bool			ApplyAttrOp			( uint32_t attrID, VEXOAttrOp& attrOp, uint32_t op ) override;
	void			ClearLock			() { this->mLockFlags = 0; }
	// None: while bound, the pose attributes write through to the bone, and
	// the bone and the locks can change under a link.
	float*			FindFloatField		( uint32_t attrID ) override { return nullptr; }
	// Adds to the locks; the transform takes the bone's whole current pose,
	// whichever components the flags lock.
	void			LockTransform		( uint32_t flags );
	// Writes the locked components into the bone; false when nothing is
	// locked or the object is unbound. The bone's world transform is left
	// for the caller.
	bool			PushLockedPose		();
	void			SetBone				( spBone* bone );
	void			SetFlip				( bool flipX, bool flipY );
	void			SetOwnerSkeleton	( VEXOSpineSkeleton* skeleton );

protected:
	void			OnNodeUpdate		() override;

private:
	spBone*				mBone = nullptr;
	VEXOSpineSkeleton*	mOwnerSkeleton = nullptr;
	uint32_t			mLockFlags = 0;
	bool				mFlipX = false;
	bool				mFlipY = false;
};
