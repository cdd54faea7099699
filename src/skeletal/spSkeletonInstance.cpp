// spSkeletonInstance: bones, slots, skins and the world transform.
#include "skeletal/spSkeletonInstance.h"

#include "skeletal/spAttachment.h"
#include "skeletal/spHooks.h"
#include "skeletal/spSkeletonTemplate.h"
#include "skeletal/spSkinMap.h"

#include <cmath>
#include <cstring>

namespace {

//----------------------------------------------------------------//
template < typename RECORD >
RECORD** NewArray ( int count ) {
	// A negative count is taken as zero. Entries start as null, and since callers read a null
	// result as a failed allocation, a zero count must still give a pointer.
	return static_cast < RECORD** >( spAllocateZeroed (( size_t )( count > 0 ? count : 0 ), sizeof ( RECORD* )));
}

//----------------------------------------------------------------//
// The instance's bone made for a template, or null.
spBone* BoneFor ( const spSkeletonInstance* skeleton, const spBoneTemplate* boneTemplate ) {
	// A null template matches nothing, as a stored bone has had its template read by
	// SetBoneToSetupPose; that is how a root ends up with a null parent.
	for ( int i = 0; i < skeleton->boneCount; ++i ) {
		spBone* bone = skeleton->bones [ i ];
		if ( bone && ( bone->boneTemplate == boneTemplate )) return bone;
	}
	return nullptr;
}

//----------------------------------------------------------------//
void SetBoneToSetupPose ( spBone* bone ) {
	// Touches the local pose alone. The world values and matrix stay as they were until the next
	// spUpdateWorldTransform.
	const spBoneTemplate* boneTemplate = bone->boneTemplate;
	bone->x = boneTemplate->x;
	bone->y = boneTemplate->y;
	bone->rotation = boneTemplate->rotation;
	bone->scaleX = boneTemplate->scaleX;
	bone->scaleY = boneTemplate->scaleY;
}

//----------------------------------------------------------------//
void SetSlotToSetupPose ( spSlot* slot, int slotIndex ) {

	const spSlotTemplate* slotTemplate = slot->slotTemplate;
	slot->r = slotTemplate->r;
	slot->g = slotTemplate->g;
	slot->b = slotTemplate->b;
	slot->a = slotTemplate->a;
	// The lookup goes through slot->skeleton and its current skin, so both must be in place before
	// this runs, and slotIndex must be the slot's index in skeleton->slots.
	slot->attachment = slotTemplate->attachmentName ?
		spGetAttachmentForSlotIndex ( slot->skeleton, slotIndex, slotTemplate->attachmentName ) : nullptr;
}

} // namespace

//----------------------------------------------------------------//
spSkeletonInstance* spNewSkeletonInstance ( spSkeletonTemplate* skeletonTemplate ) {

	spSkeletonInstance* skeleton = spNewRecord < spSkeletonInstance >();
	if ( !skeleton ) return nullptr;
	skeleton->skeletonTemplate = skeletonTemplate;

	skeleton->bones = NewArray < spBone >( skeletonTemplate->boneCount );
	skeleton->slots = NewArray < spSlot >( skeletonTemplate->slotCount );
	skeleton->drawOrder = NewArray < spSlot >( skeletonTemplate->slotCount );
	if ( !skeleton->bones || !skeleton->slots || !skeleton->drawOrder ) {
		// Disposal walks boneCount and slotCount entries, so both counts must still be zero while
		// the arrays are empty or missing.
		spDisposeSkeletonInstance ( skeleton );
		return nullptr;
	}

	// Parents come first in the definition, so each bone finds its parent's.
	for ( int i = 0; i < skeletonTemplate->boneCount; ++i ) {
		spBone* bone = spNewRecord < spBone >();
		if ( !bone ) {
			spDisposeSkeletonInstance ( skeleton );
			return nullptr;
		}
		bone->boneTemplate = skeletonTemplate->bones [ i ];
		// The bone is not in the array yet, so the search covers just the bones before it.
		bone->parent = BoneFor ( skeleton, bone->boneTemplate->parent );
		SetBoneToSetupPose ( bone );
		// The count grows together with the array, so a failure at a later bone disposes exactly
		// the bones made so far.
		skeleton->bones [ skeleton->boneCount++ ] = bone;
	}
	skeleton->root = ( skeleton->boneCount > 0 ) ? skeleton->bones [ 0 ] : nullptr;

	for ( int i = 0; i < skeletonTemplate->slotCount; ++i ) {
		spSlot* slot = spNewRecord < spSlot >();
		if ( !slot ) {
			spDisposeSkeletonInstance ( skeleton );
			return nullptr;
		}
		slot->slotTemplate = skeletonTemplate->slots [ i ];
		slot->skeleton = skeleton;
		slot->bone = BoneFor ( skeleton, slot->slotTemplate->boneTemplate );
		// Stored before its bone is checked, so that the dispose below releases this slot too. A
		// finished skeleton therefore has no slot with a null bone.
		skeleton->slots [ skeleton->slotCount++ ] = slot;
		if ( !slot->bone ) {
			spDisposeSkeletonInstance ( skeleton );
			return nullptr;
		}
		// Needs slot->skeleton, set above, for the attachment lookup.
		SetSlotToSetupPose ( slot, i );
		skeleton->drawOrder [ i ] = slot;
	}
	return skeleton;
}

//----------------------------------------------------------------//
void spDisposeSkeletonInstance ( spSkeletonInstance* skeleton ) {

	if ( !skeleton ) return;
	// Releases what the instance allocated: bones, slots, the arrays and the record. The template,
	// the skin and the attachments belong to the definition and are left alone, so the definition
	// must outlive its instances.
	for ( int i = 0; i < skeleton->boneCount; ++i ) {
		spRelease ( skeleton->bones [ i ]);
	}
	spRelease ( skeleton->bones );
	for ( int i = 0; i < skeleton->slotCount; ++i ) {
		spRelease ( skeleton->slots [ i ]);
	}
	spRelease ( skeleton->slots );
	spRelease ( skeleton->drawOrder );
	spRelease ( skeleton );
}

//----------------------------------------------------------------//
void spUpdateWorldTransform ( spSkeletonInstance* skeleton ) {
	// One pass is enough because a parent stands before its children in the array, so its matrix
	// is up to date when they read it.
	for ( int i = 0; i < skeleton->boneCount; ++i ) {
		spUpdateWorldTransform ( skeleton->bones [ i ], skeleton->flipX != 0, skeleton->flipY != 0 );
	}
}

//----------------------------------------------------------------//
void spSetToSetupPose ( spSkeletonInstance* skeleton ) {
	spSetBonesToSetupPose ( skeleton );
	spSetSlotsToSetupPose ( skeleton );
}

//----------------------------------------------------------------//
void spSetBonesToSetupPose ( spSkeletonInstance* skeleton ) {
	for ( int i = 0; i < skeleton->boneCount; ++i ) {
		SetBoneToSetupPose ( skeleton->bones [ i ]);
	}
}

//----------------------------------------------------------------//
void spSetSlotsToSetupPose ( spSkeletonInstance* skeleton ) {

	// Both arrays hold slotCount pointers. Copying slots over drawOrder undoes whatever reordering
	// an animation made.
	memcpy ( skeleton->drawOrder, skeleton->slots, ( size_t )skeleton->slotCount * sizeof ( spSlot* ));
	for ( int i = 0; i < skeleton->slotCount; ++i ) {
		SetSlotToSetupPose ( skeleton->slots [ i ], i );
	}
}

//----------------------------------------------------------------//
spBone* spFindBone ( const spSkeletonInstance* skeleton, const char* name ) {

	// The template's index fits the instance's array because bones are created one per template in
	// the same order.
	int index = spFindBoneIndex ( skeleton->skeletonTemplate, name );
	return ( index < 0 ) ? nullptr : skeleton->bones [ index ];
}

//----------------------------------------------------------------//
spSlot* spFindSlot ( const spSkeletonInstance* skeleton, const char* name ) {

	int index = spFindSlotIndex ( skeleton->skeletonTemplate, name );
	return ( index < 0 ) ? nullptr : skeleton->slots [ index ];
}

//----------------------------------------------------------------//
bool spSetSkinByName ( spSkeletonInstance* skeleton, const char* name ) {

	// A null name leaves skin null and skips the swap below: the slots go on showing what they
	// have, and later lookups use the default skin alone.
	spSkinMap* skin = nullptr;
	if ( name ) {
		skin = spFindSkin ( skeleton->skeletonTemplate, name );
		if ( !skin ) return false;
	}

	// Slots showing the old skin's attachment take the new skin's of the same key.
	if ( skeleton->skin && skin ) {
		for ( const spSkinEntry* entry = skeleton->skin->entries; entry; entry = entry->next ) {
			// The loader files attachments of unknown slots under -1, so entries must be checked
			// before they index the slots.
			if (( entry->slotIndex < 0 ) || ( entry->slotIndex >= skeleton->slotCount )) continue;
			spSlot* slot = skeleton->slots [ entry->slotIndex ];
			// A slot that shows something else, such as a default skin attachment or one set by
			// hand, is left as it is.
			if ( slot->attachment != entry->attachment ) continue;
			spAttachmentBase* attachment = spGetAttachment ( skin, entry->slotIndex, entry->name );
			// Without a counterpart in the new skin the slot keeps the old skin's attachment.
			if ( attachment ) {
				spSetAttachment ( slot, attachment );
			}
		}
	}
	// Set after the loop, which still walks the old skin's entries.
	skeleton->skin = skin;
	return true;
}

//----------------------------------------------------------------//
spAttachmentBase* spGetAttachmentForSlotIndex ( const spSkeletonInstance* skeleton, int slotIndex, const char* name ) {

	if ( slotIndex < 0 ) return nullptr;
	if ( skeleton->skin ) {
		spAttachmentBase* attachment = spGetAttachment ( skeleton->skin, slotIndex, name );
		if ( attachment ) return attachment;
	}
	const spSkinMap* defaultSkin = skeleton->skeletonTemplate->defaultSkin;
	return defaultSkin ? spGetAttachment ( defaultSkin, slotIndex, name ) : nullptr;
}

//----------------------------------------------------------------//
bool spSetAttachment ( spSkeletonInstance* skeleton, const char* slotName, const char* attachmentName ) {

	int slotIndex = spFindSlotIndex ( skeleton->skeletonTemplate, slotName );
	if ( slotIndex < 0 ) return false;

	spAttachmentBase* attachment = nullptr;
	if ( attachmentName ) {
		attachment = spGetAttachmentForSlotIndex ( skeleton, slotIndex, attachmentName );
		if ( !attachment ) return false;
	}
	// Reached with null just when the caller passed a null attachment name; a name that finds
	// nothing has already returned false, with the slot unchanged.
	spSetAttachment ( skeleton->slots [ slotIndex ], attachment );
	return true;
}

//----------------------------------------------------------------//
void spUpdateWorldTransform ( spBone* bone, bool flipX, bool flipY ) {

	const spBoneTemplate* boneTemplate = bone->boneTemplate;
	const spBone* parent = bone->parent;
	if ( parent ) {
		// The local position goes through the parent's matrix. With a parent turned by 90 degrees
		// at (10, 0), m00 = 0, m01 = -1, m10 = 1 and m11 = 0, so a bone at (5, 0) lands at (10,
		// 5).
		bone->worldX = bone->x * parent->m00 + bone->y * parent->m01 + parent->worldX;
		bone->worldY = bone->x * parent->m10 + bone->y * parent->m11 + parent->worldY;
		if ( boneTemplate->inheritScale ) {
			bone->worldScaleX = parent->worldScaleX * bone->scaleX;
			bone->worldScaleY = parent->worldScaleY * bone->scaleY;
		}
		else {
			// Not inheriting scale affects the bone's own matrix, not its position, which was
			// already scaled by the parent above.
			bone->worldScaleX = bone->scaleX;
			bone->worldScaleY = bone->scaleY;
		}
		bone->worldRotation = boneTemplate->inheritRotation ? parent->worldRotation + bone->rotation : bone->rotation;
	}
	else {
		// A root has no parent matrix to mirror its position, so the flip is applied here.
		// Children get it through the parent's matrix, which is already mirrored.
		bone->worldX = flipX ? -bone->x : bone->x;
		bone->worldY = flipY ? -bone->y : bone->y;
		bone->worldScaleX = bone->scaleX;
		bone->worldScaleY = bone->scaleY;
		bone->worldRotation = bone->rotation;
	}

	float radians = ( float )( bone->worldRotation * M_PI / 180.0 );
	float c = cosf ( radians );
	float s = sinf ( radians );
	// The first column is the bone's x axis and the second its y axis. At 90 degrees with
	// worldScaleX 2, m00 is about 0 and m10 about 2.
	bone->m00 = c * bone->worldScaleX;
	bone->m10 = s * bone->worldScaleX;
	bone->m01 = -s * bone->worldScaleY;
	bone->m11 = c * bone->worldScaleY;
	// Negates the row that yields x. worldRotation and the world scales stay unmirrored, so a
	// child builds its matrix from plain values and is flipped once, not again at each level.
	if ( flipX ) {
		bone->m00 = -bone->m00;
		bone->m01 = -bone->m01;
	}
	if ( flipY ) {
		bone->m10 = -bone->m10;
		bone->m11 = -bone->m11;
	}
}

//----------------------------------------------------------------//
void spSetToSetupPose ( spSlot* slot ) {

	const spSkeletonInstance* skeleton = slot->skeleton;
	for ( int i = 0; i < skeleton->slotCount; ++i ) {
		// The index is needed for the attachment lookup and a slot does not store it. A slot
		// missing from its skeleton's array is left unchanged.
		if ( skeleton->slots [ i ] == slot ) {
			SetSlotToSetupPose ( slot, i );
			return;
		}
	}
}

//----------------------------------------------------------------//
void spSetAttachment ( spSlot* slot, spAttachmentBase* attachment ) {
	slot->attachment = attachment;
}

//----------------------------------------------------------------//
spRegionQuad* spGetRegionQuad ( const spSlot* slot ) {

	spAttachmentBase* attachment = slot->attachment;
	// The type check is what makes the cast below valid; other kinds have a different record.
	if ( !attachment || ( attachment->type != SP_ATTACHMENT_REGION )) return nullptr;
	return reinterpret_cast < spRegionQuad* >( attachment );
}
