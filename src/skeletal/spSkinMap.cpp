// spSkinMap: a singly linked list of keyed attachments.
#include "skeletal/spSkinMap.h"

#include "skeletal/spAttachment.h"
#include "skeletal/spHooks.h"

#include <cstring>

//----------------------------------------------------------------//
spSkinMap* spNewSkinMap ( const char* name ) {

	return spNewNamedRecord < spSkinMap >( name );
}

//----------------------------------------------------------------//
bool spAddAttachment ( spSkinMap* skin, int slotIndex, const char* name, spAttachmentBase* attachment ) {

	spSkinEntry* entry = spNewRecord < spSkinEntry >();
	char* key = spCopyString ( name );
	// Both allocations are tried before the check, so one may have succeeded. Releasing both
	// pointers covers either case and needs spRelease to accept null.
	if ( !entry || !key ) {
		spRelease ( entry );
		spRelease ( key );
		spDisposeAttachment ( attachment );
		return false;
	}
	entry->slotIndex = slotIndex;
	entry->name = key;
	entry->attachment = attachment;
	// Adding at the head takes constant time and hides an older entry with the same key. The
	// hidden entry stays in the list, so its attachment lives until the skin is disposed.
	entry->next = skin->entries;
	skin->entries = entry;
	return true;
}

//----------------------------------------------------------------//
spAttachmentBase* spGetAttachment ( const spSkinMap* skin, int slotIndex, const char* name ) {

	if ( !name ) return nullptr;
	for ( const spSkinEntry* entry = skin->entries; entry; entry = entry->next ) {
		// The slot is compared first, which spares a string comparison for entries of other slots.
		if (( entry->slotIndex == slotIndex ) && !strcmp ( entry->name, name )) return entry->attachment;
	}
	return nullptr;
}

//----------------------------------------------------------------//
void spDisposeSkinMap ( spSkinMap* skin ) {

	if ( !skin ) return;
	spSkinEntry* entry = skin->entries;
	while ( entry ) {
		// The link is saved first, as it can't be read once the entry is released.
		spSkinEntry* next = entry->next;
		spDisposeAttachment ( entry->attachment );
		spRelease ( entry->name );
		spRelease ( entry );
		entry = next;
	}
	spRelease ( skin->name );
	spRelease ( skin );
}
