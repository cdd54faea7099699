// spAttachment: what a slot can show. Every kind's record begins with the
// spAttachmentBase head; region quads are drawn, bounds polygons are kept
// but never drawn. Attachments come from an spAttachmentFactory, whose
// only implementation resolves regions in a texture atlas.
#pragma once

struct spAtlasFrame;
struct spAttachmentBase;
struct spAttachmentFactory;
struct spBone;
struct spSkinMap;

enum {
	SP_ATTACHMENT_REGION			= 0,
	// Named in the skeleton format; no factory makes one.
	SP_ATTACHMENT_REGION_SEQUENCE	= 1,
	SP_ATTACHMENT_BOUNDING_BOX		= 2,
};

struct spAttachmentBase {
	char*			name;
	int				type;
	// Releases the whole attachment.
	void			( *dispose )( spAttachmentBase* attachment );
};

// Corners are always in this order, in the attachment's own axes before
// rotation: 0 (left, bottom), 1 (left, top), 2 (right, top), 3 (right, bottom).
struct spRegionQuad {
	spAttachmentBase	head;
	float			x, y;				// centre of the full image in bone space
	float			scaleX, scaleY;
	float			rotation;			// degrees
	float			width, height;		// full (untrimmed) image in model units
	spAtlasFrame*	atlasFrame;			// not owned
	int				trimOffsetX, trimOffsetY;			// packed rectangle inside the full image, pixels
	int				trimmedWidth, trimmedHeight;
	int				untrimmedWidth, untrimmedHeight;
	float			cornerOffsets [ 8 ];	// (x, y) in bone space, from spUpdateOffset
	float			cornerUVs [ 8 ];		// (u, v), from spSetUVs
};

struct spBoundsPolygon {
	spAttachmentBase	head;
	int				vertexCount;		// floats, twice the points
	float*			vertices;			// x, y pairs in bone space
};

struct spAttachmentFactoryOps {
	// The attachment, or null with or without an error set on the factory.
	spAttachmentBase*	( *newAttachment )( spAttachmentFactory* factory, spSkinMap* skin, int type, const char* name );
	// Releases what the implementation adds to the head; may be null.
	void			( *dispose )( spAttachmentFactory* factory );
};

struct spAttachmentFactory {
	char*			errorMessage;
	char*			errorDetail;
	const spAttachmentFactoryOps* operations;
};

// Each null when an allocation fails.
spRegionQuad*		spNewRegionQuad			( const char* name );
spBoundsPolygon*	spNewBoundsPolygon		( const char* name );
void				spDisposeAttachment		( spAttachmentBase* attachment );

// From the atlas region's texture rectangle (uMin, vMin its top-left corner).
void				spSetUVs				( spRegionQuad* quad, float uMin, float vMin, float uMax, float vMax, bool rotated );
// Derives cornerOffsets from the other fields.
void				spUpdateOffset			( spRegionQuad* quad );
// The four corners in skeleton space, through the bone's world transform.
void				spComputeWorldVertices	( const spRegionQuad* quad, const spBone* bone, float* vertices );

// Clears the last error, then asks the implementation.
spAttachmentBase*	spNewAttachment			( spAttachmentFactory* factory, spSkinMap* skin, int type, const char* name );
void				spSetFactoryError		( spAttachmentFactory* factory, const char* message, const char* detail );
// "Unknown attachment type: " with the type as a decimal integer.
void				spSetUnknownTypeError	( spAttachmentFactory* factory, int type );
void				spDisposeFactory		( spAttachmentFactory* factory );
