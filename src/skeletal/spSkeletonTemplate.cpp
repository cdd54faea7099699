// spSkeletonTemplate: the definition records, their disposal and lookups.
#include "skeletal/spSkeletonTemplate.h"

#include "skeletal/spAnimationClip.h"
#include "skeletal/spHooks.h"
#include "skeletal/spSkinMap.h"

#include <cstring>

namespace {

//----------------------------------------------------------------//
template < typename RECORD >
int FindIndex ( RECORD* const* records, int count, const char* name ) {

	// A null name must stop here, since strcmp can't take one. The -1 it yields turns into a null
	// pointer in Find, so the lookups below accept a null name.
	if ( !name ) return -1;
	for ( int i = 0; i < count; ++i ) {
		// The scan follows array order: with records "root", "arm", "arm", the name "arm" gives 1
		// and the later duplicate is never reached.
		if ( !strcmp ( records [ i ]->name, name )) return i;
	}
	return -1;
}

//----------------------------------------------------------------//
template < typename RECORD >
RECORD* Find ( RECORD* const* records, int count, const char* name ) {
	// Built on FindIndex so that the pointer and the index lookups agree on which record a name
	// means.
	int index = FindIndex ( records, count, name );
	return ( index < 0 ) ? nullptr : records [ index ];
}

//----------------------------------------------------------------//
template < typename RECORD >
void DisposeAll ( RECORD** records, int count, void ( *dispose )( RECORD* )) {
	// count must not run past the filled part of the array, as each entry is handed to dispose
	// unchecked. The bone, slot, event and skin disposers return at once on a null entry.
	for ( int i = 0; i < count; ++i ) {
		dispose ( records [ i ]);
	}
	// The array goes last, because the loop still reads the record pointers from it.
	spRelease ( records );
}

} // namespace

//----------------------------------------------------------------//
spBoneTemplate* spNewBoneTemplate ( const char* name, spBoneTemplate* parent ) {

	spBoneTemplate* bone = spNewNamedRecord < spBoneTemplate >( name );
	if ( bone ) {
		// The parent is only referenced: spDisposeBoneTemplate leaves it alone, and the skeleton's
		// bones array owns both records.
		bone->parent = parent;
		// A new record starts zeroed, which suits position and rotation, but a scale of 0 would
		// collapse the bone, so scale and the two inherit flags are set by hand.
		bone->scaleX = 1.0f;
		bone->scaleY = 1.0f;
		bone->inheritScale = 1;
		bone->inheritRotation = 1;
	}
	return bone;
}

//----------------------------------------------------------------//
spSlotTemplate* spNewSlotTemplate ( const char* name, spBoneTemplate* boneTemplate ) {

	spSlotTemplate* slot = spNewNamedRecord < spSlotTemplate >( name );
	if ( slot ) {
		slot->boneTemplate = boneTemplate;
		// Opaque white leaves an attachment's own colours unchanged when multiplied in; the zeroes
		// of a new record would mean transparent black.
		slot->r = 1.0f;
		slot->g = 1.0f;
		slot->b = 1.0f;
		slot->a = 1.0f;
	}
	return slot;
}

//----------------------------------------------------------------//
spEventTemplate* spNewEventTemplate ( const char* name ) {
	return spNewNamedRecord < spEventTemplate >( name );
}

//----------------------------------------------------------------//
spEventInstance* spNewEventInstance ( spEventTemplate* eventTemplate ) {

	spEventInstance* event = spNewRecord < spEventInstance >();
	if ( event ) {
		// The template's default values are not taken over here. Whoever copies stringValue must
		// duplicate the text, because the template and the instance each release their own.
		event->eventTemplate = eventTemplate;
	}
	return event;
}

//----------------------------------------------------------------//
spSkeletonTemplate* spNewSkeletonTemplate () {
	// With counts at zero and arrays null, a skeleton abandoned halfway through loading can go to
	// spDisposeSkeletonTemplate as it is.
	return spNewRecord < spSkeletonTemplate >();
}

//----------------------------------------------------------------//
void spSetAttachmentName ( spSlotTemplate* slot, const char* name ) {
	// The field's address is passed so that the stored pointer itself can be exchanged.
	spReplaceString ( &slot->attachmentName, name );
}

//----------------------------------------------------------------//
void spDisposeBoneTemplate ( spBoneTemplate* bone ) {
	if ( !bone ) return;
	// The name is reached through the record, so it has to be released before the record.
	spRelease ( bone->name );
	spRelease ( bone );
}

//----------------------------------------------------------------//
void spDisposeSlotTemplate ( spSlotTemplate* slot ) {
	if ( !slot ) return;
	spRelease ( slot->name );
	spRelease ( slot->attachmentName );
	spRelease ( slot );
}

//----------------------------------------------------------------//
void spDisposeEventTemplate ( spEventTemplate* event ) {
	if ( !event ) return;
	spRelease ( event->name );
	spRelease ( event->stringValue );
	spRelease ( event );
}

//----------------------------------------------------------------//
void spDisposeEventInstance ( spEventInstance* event ) {
	if ( !event ) return;
	spRelease ( event->stringValue );
	spRelease ( event );
}

//----------------------------------------------------------------//
void spDisposeSkeletonTemplate ( spSkeletonTemplate* skeleton ) {

	if ( !skeleton ) return;
	// Bones may go before the slots that point at them, because spDisposeSlotTemplate never
	// follows boneTemplate.
	DisposeAll ( skeleton->bones, skeleton->boneCount, spDisposeBoneTemplate );
	DisposeAll ( skeleton->slots, skeleton->slotCount, spDisposeSlotTemplate );
	// This covers defaultSkin too, which is one of these skins; disposing it separately would
	// release it twice.
	DisposeAll ( skeleton->skins, skeleton->skinCount, spDisposeSkinMap );
	DisposeAll ( skeleton->animations, skeleton->animationCount, spDisposeAnimationClip );
	DisposeAll ( skeleton->events, skeleton->eventCount, spDisposeEventTemplate );
	spRelease ( skeleton );
}

//----------------------------------------------------------------//
spBoneTemplate* spFindBone ( const spSkeletonTemplate* skeleton, const char* name ) {
	return Find ( skeleton->bones, skeleton->boneCount, name );
}

//----------------------------------------------------------------//
int spFindBoneIndex ( const spSkeletonTemplate* skeleton, const char* name ) {
	return FindIndex ( skeleton->bones, skeleton->boneCount, name );
}

//----------------------------------------------------------------//
int spFindSlotIndex ( const spSkeletonTemplate* skeleton, const char* name ) {
	// This index is the slot half of the key that spAddAttachment and spGetAttachment use, so
	// reordering the slots after the skins are filled would break their entries.
	return FindIndex ( skeleton->slots, skeleton->slotCount, name );
}

//----------------------------------------------------------------//
spSkinMap* spFindSkin ( const spSkeletonTemplate* skeleton, const char* name ) {
	return Find ( skeleton->skins, skeleton->skinCount, name );
}

//----------------------------------------------------------------//
spEventTemplate* spFindEvent ( const spSkeletonTemplate* skeleton, const char* name ) {
	return Find ( skeleton->events, skeleton->eventCount, name );
}

//----------------------------------------------------------------//
spAnimationClip* spFindAnimation ( const spSkeletonTemplate* skeleton, const char* name ) {
	return Find ( skeleton->animations, skeleton->animationCount, name );
}
