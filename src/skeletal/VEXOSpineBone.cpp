// VEXOSpineBone: the bone's pose as transform attributes, locks, and the
// world matrix built from the bone.
#include "skeletal/VEXOSpineBone.h"

#include "core/VEXOLog.h"
#include "skeletal/VEXOSpineSkeleton.h"
#include "skeletal/spSkeletonInstance.h"
#include "foundation/TQFloat.h"
#include "skeletal/spSkeletonTemplate.h"

namespace {

//----------------------------------------------------------------//
// 1 / scale, or 1 for a scale of 0, which leaves nothing to undo.
float Inverse ( float scale ) {
	// A parent scale of 4 gives 0.25. Dividing by 0 instead would put an infinity into the bone's
	// matrix.
	return ( scale != 0.0f ) ? 1.0f / scale : 1.0f;
}

} // namespace

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOSpineBone, VEXOTransform ) {

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( LOCK_ALL ),
		VEXO_CONST ( LOCK_LOC ),
		VEXO_CONST ( LOCK_ROT ),
		VEXO_CONST ( LOCK_SCL ),
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Method < &VEXOSpineBone::ClearLock >( "clearLock" ),
		Method < &VEXOSpineBone::LockTransform >( "lockTransform", 0u ),
		Handler ( "new", VEXOAlertNewIsUnsupported ),
	};
};

//================================================================//
// VEXOSpineBone
//================================================================//

//----------------------------------------------------------------//
bool VEXOSpineBone::ApplyAttrOp ( uint32_t attrID, VEXOAttrOp& attrOp, uint32_t op ) {

	spBone* bone = this->mBone;
	// Indices are compared only after the class matches, since another class's attribute could
	// carry the same index.
	if ( bone && ( VEXOAttrOp::ClassOf ( attrID ) == TQTypeID < VEXOTransform >::GetID ())) {

		float* field = nullptr;
		// A locked component leaves field null, so the operation falls through to the transform's
		// own attribute, which PushLockedPose later copies into the bone.
		bool locLocked = ( this->mLockFlags & LOCK_LOC ) != 0;
		bool sclLocked = ( this->mLockFlags & LOCK_SCL ) != 0;
		switch ( VEXOAttrOp::IndexOf ( attrID )) {
			case ATTR_X_LOC:	field = locLocked ? nullptr : &bone->x;			break;
			case ATTR_Y_LOC:	field = locLocked ? nullptr : &bone->y;			break;
			case ATTR_Z_ROT:	field = ( this->mLockFlags & LOCK_ROT ) ? nullptr : &bone->rotation;	break;
			case ATTR_X_SCL:	field = sclLocked ? nullptr : &bone->scaleX;	break;
			case ATTR_Y_SCL:	field = sclLocked ? nullptr : &bone->scaleY;	break;
			default:			break;
		}
		if ( field ) {
			attrOp.Apply ( *field, op, VEXOAttrOp::ATTR_READ_WRITE );
			spUpdateWorldTransform ( bone, this->mFlipX, this->mFlipY );
			return true;
		}
	}
	return VEXOTransform::ApplyAttrOp ( attrID, attrOp, op );
}

//----------------------------------------------------------------//
void VEXOSpineBone::LockTransform ( uint32_t flags ) {

	// Locks accumulate until ClearLock: LOCK_LOC followed by LOCK_ROT leaves 0x05. Flags of 0 add
	// no lock, but the pose below is still copied.
	this->mLockFlags |= flags;
	const spBone* bone = this->mBone;
	if ( bone ) {
		// Starting from the bone's current pose keeps a new lock from making it jump. The z
		// location, z scale and x, y rotations have no counterpart in the bone, so they keep their
		// values.
		this->SetLoc ( bone->x, bone->y, this->GetLoc ().mZ );
		this->SetRot ( this->GetRot ().mX, this->GetRot ().mY, bone->rotation );
		this->SetScl ( bone->scaleX, bone->scaleY, this->GetScl ().mZ );
		this->ScheduleUpdate ();
	}
}

//----------------------------------------------------------------//
// The bone's local pose is composed into the matrix here, not taken from
// the instance's world values: the parent bone's object supplies the rest
// through the inherited transform. A bone that inherits no rotation or
// scale has its parent's undone first.
void VEXOSpineBone::OnNodeUpdate () {

	spBone* bone = this->mBone;
	if ( !bone ) {
		VEXOTransform::OnNodeUpdate ();
		return;
	}

	// This comes before the bone's fields are read, or the matrix below would show the animated
	// pose instead of the locked one.
	if ( this->PushLockedPose ()) {
		spUpdateWorldTransform ( bone, this->mFlipX, this->mFlipY );
	}

	const spBoneTemplate* boneTemplate = bone->boneTemplate;
	const spBone* parent = bone->parent;
	// With a parent turned by 30 degrees and a bone by 10, the local angle becomes -20; the
	// parent's matrix adds its 30 back and leaves 10.
	float rotation = ( parent && !boneTemplate->inheritRotation ) ? -parent->worldRotation : 0.0f;
	bool undoScale = parent && !boneTemplate->inheritScale;
	float scaleX = undoScale ? Inverse ( parent->worldScaleX ) : 1.0f;
	float scaleY = undoScale ? Inverse ( parent->worldScaleY ) : 1.0f;

	TQAffine3D local;
	// Only scale and rotation are compensated. The bone's x and y go in unchanged, so its origin
	// still follows the parent's full transform.
	local.ScRoTr (
		scaleX * bone->scaleX, scaleY * bone->scaleY, 1.0f,
		0.0f, 0.0f, ( rotation + bone->rotation ) * TQFloat::DEG_TO_RAD,
		bone->x, bone->y, 0.0f
	);

	uint32_t type = TQTypeID < VEXOTransform >::GetID ();
	// AffirmBone links each bone below the root to its parent's object; the root gets no such link
	// from it and starts from its local pose alone.
	TQAffine3D* linked = this->GetLinkedValue < TQAffine3D* >( VEXOAttrOp::PackID ( type, INHERIT_TRANSFORM ), nullptr );
	if ( linked ) {
		this->mLocalToWorldMtx.Multiply ( local, *linked );
	}
	else {
		this->mLocalToWorldMtx = local;
	}

	if ( this->mOwnerSkeleton ) {
		// The instance mirrors in skeleton space, the root's position too: so
		// does the root's object, so that every bone object below it lands
		// where the instance puts its bone.
		TQAffine3D& matrix = this->mLocalToWorldMtx;
		// These four elements are the x parts of the three axes and of the position, so a root at
		// x = 5 moves to -5. Negating scaleX alone would leave the position unmirrored.
		if ( this->mFlipX ) {
			matrix.m [ 0 ] = -matrix.m [ 0 ];
			matrix.m [ 3 ] = -matrix.m [ 3 ];
			matrix.m [ 6 ] = -matrix.m [ 6 ];
			matrix.m [ 9 ] = -matrix.m [ 9 ];
		}
		if ( this->mFlipY ) {
			matrix.m [ 1 ] = -matrix.m [ 1 ];
			matrix.m [ 4 ] = -matrix.m [ 4 ];
			matrix.m [ 7 ] = -matrix.m [ 7 ];
			matrix.m [ 10 ] = -matrix.m [ 10 ];
		}
		// The product is written into matrix, so its old value is copied out first to serve as an
		// operand.
		TQAffine3D inSkeleton = matrix;
		matrix.Multiply ( inSkeleton, this->mOwnerSkeleton->GetLocalToWorldMtx ());
	}
	this->LocalToWorldChanged ();
}

//----------------------------------------------------------------//
bool VEXOSpineBone::PushLockedPose () {

	spBone* bone = this->mBone;
	// The result tells OnNodeUpdate whether world values need recomputing. The skeleton's own node
	// update ignores it, as it recomputes the whole instance afterwards.
	if ( !bone || !this->mLockFlags ) return false;

	if ( this->mLockFlags & LOCK_LOC ) {
		bone->x = this->GetLoc ().mX;
		bone->y = this->GetLoc ().mY;
	}
	if ( this->mLockFlags & LOCK_ROT ) {
		bone->rotation = this->GetRot ().mZ;
	}
	if ( this->mLockFlags & LOCK_SCL ) {
		bone->scaleX = this->GetScl ().mX;
		bone->scaleY = this->GetScl ().mY;
	}
	return true;
}

//----------------------------------------------------------------//
void VEXOSpineBone::SetBone ( spBone* bone ) {

	// The bone belongs to the skeleton's instance. UnbindObjects passes null before that instance
	// is let go, since this object may outlive it.
	this->mBone = bone;
	this->ScheduleUpdate ();
}

//----------------------------------------------------------------//
void VEXOSpineBone::SetFlip ( bool flipX, bool flipY ) {

	// Every bone object gets the flags for its world update, but only the one with an owner
	// skeleton mirrors its matrix by them.
	this->mFlipX = flipX;
	this->mFlipY = flipY;
}

//----------------------------------------------------------------//
// The root's matrix is built on the skeleton's, so the skeleton's node
// comes first.
void VEXOSpineBone::SetOwnerSkeleton ( VEXOSpineSkeleton* skeleton ) {

	// The old link is cleared while the pointer still names its skeleton; UnbindObjects relies on
	// this by passing null, also during the skeleton's destruction.
	if ( this->mOwnerSkeleton ) {
		this->ClearNodeLink ( *this->mOwnerSkeleton );
	}
	this->mOwnerSkeleton = skeleton;
	if ( skeleton ) {
		this->SetNodeLink ( *skeleton );
	}
	this->ScheduleUpdate ();
}

//----------------------------------------------------------------//
VEXOSpineBone::VEXOSpineBone () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOSpineBone::~VEXOSpineBone () {
}
