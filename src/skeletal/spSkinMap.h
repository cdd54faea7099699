// spSkinMap: a named set of attachments keyed by slot index and attachment
// name. The skin owns its attachments; the newest entry of a key wins.
#pragma once

struct spAttachmentBase;

struct spSkinEntry {
	int				slotIndex;		// into the skeleton definition's slots
	char*			name;			// the key, which may differ from the attachment's own name
	spAttachmentBase*	attachment;	// owned
	spSkinEntry*	next;
};

struct spSkinMap {
	char*			name;			// "default" marks the default skin
	spSkinEntry*	entries;		// newest first
};

// Null when an allocation fails.
spSkinMap*			spNewSkinMap			( const char* name );
// The skin owns the attachment from here on, also when this fails (false),
// in which case it is disposed.
bool				spAddAttachment			( spSkinMap* skin, int slotIndex, const char* name, spAttachmentBase* attachment );
spAttachmentBase*	spGetAttachment			( const spSkinMap* skin, int slotIndex, const char* name );
// Disposes every attachment with its entry, then the skin.
void				spDisposeSkinMap		( spSkinMap* skin );
