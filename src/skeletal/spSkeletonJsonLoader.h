// spSkeletonJsonLoader: turns a skeleton file (JSON) into an
// spSkeletonTemplate, its region attachments bound to the regions of a
// texture atlas. A scale factor converts lengths while reading. Failures
// leave their text in error.
#pragma once

struct spAttachmentFactory;
struct spSkeletonTemplate;
struct spTextureAtlas;

struct spSkeletonJsonLoader {
	float			scale;			// applied to lengths, not to rotations, scales, colours or times
	spAttachmentFactory*	attachmentFactory;
	char*			error;			// the last error, at most 255 characters, or null
	int				ownsFactory;
};

// With a new atlas attachment factory of its own over the atlas, scale 1;
// null when an allocation fails.
spSkeletonJsonLoader*	spNewSkeletonJsonLoader		( spTextureAtlas* atlas );
void				spDisposeSkeletonJsonLoader		( spSkeletonJsonLoader* loader );

// The file is read through the read-file hook.
spSkeletonTemplate*	spReadSkeletonDataFile			( spSkeletonJsonLoader* loader, const char* path );
// Null, with the error set, when the bones, slots, skins or events fail;
// an animation that fails is dropped, the error set, and the rest is read.
spSkeletonTemplate*	spReadSkeletonData				( spSkeletonJsonLoader* loader, const char* json );
