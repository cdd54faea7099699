// spSkeletonTemplate: one loaded skeleton definition and the records it
// owns: bones, slots, skins with their attachments, events and animations.
// The loader fills it; instances share it and never change it.
#pragma once

struct spAnimationClip;
struct spSkinMap;

struct spBoneTemplate {
	char*			name;
	spBoneTemplate*	parent;			// null for a root
	float			length;			// model units, kept but not drawn
	float			x, y;			// in the parent's space
	float			rotation;		// degrees
	float			scaleX, scaleY;
	int				inheritScale;
	int				inheritRotation;
};

// The order of slots in the definition is the setup draw order.
struct spSlotTemplate {
	char*			name;
	spBoneTemplate*	boneTemplate;
	char*			attachmentName;	// shown in the setup pose, or null
	float			r, g, b, a;
	int				additive;
};

struct spEventTemplate {
	char*			name;
	int				intValue;
	float			floatValue;
	char*			stringValue;	// or null
};

// One keyed event, and what listeners receive when it fires.
struct spEventInstance {
	spEventTemplate*	eventTemplate;	// not owned
	int				intValue;
	float			floatValue;
	char*			stringValue;	// owned, or null
};

struct spSkeletonTemplate {
	int				boneCount;
	spBoneTemplate**	bones;		// a parent always before its children
	int				slotCount;
	spSlotTemplate**	slots;
	int				skinCount;
	spSkinMap**		skins;
	spSkinMap*		defaultSkin;	// the skin named "default", also in skins
	int				eventCount;
	spEventTemplate**	events;
	int				animationCount;
	spAnimationClip**	animations;
};

// Each null when an allocation fails.
spBoneTemplate*		spNewBoneTemplate		( const char* name, spBoneTemplate* parent );
spSlotTemplate*		spNewSlotTemplate		( const char* name, spBoneTemplate* boneTemplate );
spEventTemplate*	spNewEventTemplate		( const char* name );
// The template set, the values zero.
spEventInstance*	spNewEventInstance		( spEventTemplate* eventTemplate );
spSkeletonTemplate*	spNewSkeletonTemplate	();

// Replaces the setup attachment name; null clears it.
void				spSetAttachmentName		( spSlotTemplate* slot, const char* name );

void				spDisposeBoneTemplate	( spBoneTemplate* bone );
void				spDisposeSlotTemplate	( spSlotTemplate* slot );
void				spDisposeEventTemplate	( spEventTemplate* event );
// Not the template.
void				spDisposeEventInstance	( spEventInstance* event );
// Bones, slots, skins (and with them every attachment), animations, events.
void				spDisposeSkeletonTemplate	( spSkeletonTemplate* skeleton );

// Exact, case-sensitive names; the first in definition order wins.
spBoneTemplate*		spFindBone				( const spSkeletonTemplate* skeleton, const char* name );
int					spFindBoneIndex			( const spSkeletonTemplate* skeleton, const char* name );
int					spFindSlotIndex			( const spSkeletonTemplate* skeleton, const char* name );
spSkinMap*			spFindSkin				( const spSkeletonTemplate* skeleton, const char* name );
spEventTemplate*	spFindEvent				( const spSkeletonTemplate* skeleton, const char* name );
spAnimationClip*	spFindAnimation			( const spSkeletonTemplate* skeleton, const char* name );
