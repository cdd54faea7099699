// spSkeletonInstance: one posable copy of a skeleton definition: its own
// bones with a local pose and a world transform, its own slots with a
// colour and an attachment, a draw order and a skin. Animations write the
// local pose, colours, attachments and draw order; UpdateWorldTransform
// turns the pose into world matrices, from which a draw takes each region
// quad's corners (spComputeWorldVertices) and UVs, walking drawOrder.
// "World" is the skeleton's own model space.
#pragma once

struct spAttachmentBase;
struct spBoneTemplate;
struct spRegionQuad;
struct spSkeletonInstance;
struct spSkeletonTemplate;
struct spSkinMap;
struct spSlotTemplate;

struct spBone {
	spBoneTemplate*	boneTemplate;
	spBone*			parent;			// null for a root
	float			x, y, rotation, scaleX, scaleY;	// local pose, degrees
	// A point (px, py) in bone space lies at
	// (m00 × px + m01 × py + worldX, m10 × px + m11 × py + worldY).
	float			m00, m01, m10, m11;
	float			worldX, worldY;
	float			worldRotation;	// degrees
	float			worldScaleX, worldScaleY;
};

struct spSlot {
	spSlotTemplate*	slotTemplate;
	spSkeletonInstance*	skeleton;
	spBone*			bone;
	float			r, g, b, a;
	spAttachmentBase*	attachment;	// owned by a skin of the definition, or null
};

struct spSkeletonInstance {
	spSkeletonTemplate*	skeletonTemplate;	// not owned
	int				boneCount;
	spBone**		bones;			// one per bone template, same order
	spBone*			root;			// the first bone, or null
	int				slotCount;
	spSlot**		slots;			// one per slot template, same order
	spSlot**		drawOrder;		// the slots in drawing order
	spSkinMap*		skin;			// or null
	int				flipX, flipY;
};

// In the setup pose, with the default skin's attachments; null when an
// allocation fails.
spSkeletonInstance*	spNewSkeletonInstance	( spSkeletonTemplate* skeletonTemplate );
void				spDisposeSkeletonInstance	( spSkeletonInstance* skeleton );

void				spUpdateWorldTransform	( spSkeletonInstance* skeleton );
void				spSetToSetupPose		( spSkeletonInstance* skeleton );
void				spSetBonesToSetupPose	( spSkeletonInstance* skeleton );
// Restores the draw order too.
void				spSetSlotsToSetupPose	( spSkeletonInstance* skeleton );

spBone*				spFindBone				( const spSkeletonInstance* skeleton, const char* name );
spSlot*				spFindSlot				( const spSkeletonInstance* skeleton, const char* name );
// False, changing nothing, when no skin has the name; null sets no skin.
bool				spSetSkinByName			( spSkeletonInstance* skeleton, const char* name );
// The current skin's attachment, else the default skin's, else null.
spAttachmentBase*	spGetAttachmentForSlotIndex	( const spSkeletonInstance* skeleton, int slotIndex, const char* name );
// False when no slot has the name or the name finds no attachment for it;
// a null attachment name clears the slot.
bool				spSetAttachment			( spSkeletonInstance* skeleton, const char* slotName, const char* attachmentName );

// From the local pose and the parent's world values; the flips mirror
// every bone's matrix, and a root's position.
void				spUpdateWorldTransform	( spBone* bone, bool flipX, bool flipY );
void				spSetToSetupPose		( spSlot* slot );
void				spSetAttachment			( spSlot* slot, spAttachmentBase* attachment );
// The slot's attachment when it is a region quad (the only kind drawn), else null.
spRegionQuad*		spGetRegionQuad			( const spSlot* slot );
