// spTextureAtlas: the pages and named regions of a texture atlas file, and
// the attachment factory that binds each region attachment of a skeleton to
// the atlas region of the same name. Page textures are made and released
// through the host's texture hooks (spHooks.h).
#pragma once

#include "skeletal/spAttachment.h"

class VEXOTexture;

struct spAtlasSheet {
	char*			name;			// the page's file name as the atlas writes it
	int				format;			// index into the format names, or -1
	int				minFilter, magFilter;	// indices into the filter names, or -1
	int				uWrap, vWrap;	// repeat codes, 0 for "none"
	VEXOTexture*	texture;		// held by the texture hooks
	int				width, height;	// texels, as the create-texture hook reports
	spAtlasSheet*	next;
};

struct spAtlasFrame {
	char*			name;
	int				x, y;			// top-left of the packed rectangle in the page, texels
	int				width, height;	// of the unrotated image, not swapped when rotated
	float			uMin, vMin, uMax, vMax;
	int				offsetX, offsetY;			// packed rectangle inside the full image
	int				fullWidth, fullHeight;		// the full (untrimmed) image
	int				index;
	int				rotate;			// stored turned by 90 degrees in the page
	int*			splits;			// 4 nine-patch values, or null
	int*			pads;			// 4 values, or null
	spAtlasSheet*	page;
	spAtlasFrame*	next;
};

struct spTextureAtlas {
	spAtlasSheet*	pages;			// file order
	spAtlasFrame*	regions;		// file order
};

struct spAtlasAttachmentFactory {
	spAttachmentFactory	head;
	spTextureAtlas*	atlas;			// not owned
};

// Null when the file cannot be read or is malformed. Page paths are taken
// relative to the atlas file's folder.
spTextureAtlas*		spReadAtlasFile			( const char* path );
// Null when the text is malformed; length bytes of text are read, whatever
// they hold. directory: the folder page paths are relative to.
spTextureAtlas*		spReadAtlas				( const char* text, int length, const char* directory );
// The first region in file order with exactly that name, or null.
spAtlasFrame*		spFindRegion			( const spTextureAtlas* atlas, const char* name );
// Hands each page's texture to the dispose-texture hook.
void				spDisposeAtlas			( spTextureAtlas* atlas );

spAttachmentFactory*	spNewAtlasAttachmentFactory	( spTextureAtlas* atlas );
