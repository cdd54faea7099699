// spAttachment: region quads, bounds polygons and the factory head.
#include "skeletal/spAttachment.h"

#include "skeletal/spHooks.h"
#include "skeletal/spSkeletonInstance.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

//----------------------------------------------------------------//
void DisposeRegionQuad ( spAttachmentBase* attachment ) {
	// The name is the copy NewAttachment made; it goes first because its pointer is stored in the
	// record released next.
	spRelease ( attachment->name );
	spRelease ( attachment );
}

//----------------------------------------------------------------//
void DisposeBoundsPolygon ( spAttachmentBase* attachment ) {
	// The cast holds because the head is the first member of spBoundsPolygon. The vertices go back
	// through spRelease, so whoever fills them in must allocate them through spAllocate.
	spRelease ( reinterpret_cast < spBoundsPolygon* >( attachment )->vertices );
	spRelease ( attachment->name );
	spRelease ( attachment );
}

//----------------------------------------------------------------//
template < typename RECORD >
RECORD* NewAttachment ( const char* name, int type, void ( *dispose )( spAttachmentBase* )) {

	RECORD* attachment = spNewRecord < RECORD >();
	if ( !attachment ) return nullptr;
	// A null name copies to null, so it is refused in the same way as a failed allocation.
	attachment->head.name = spCopyString ( name );
	if ( !attachment->head.name ) {
		spRelease ( attachment );
		return nullptr;
	}
	attachment->head.type = type;
	attachment->head.dispose = dispose;
	return attachment;
}

//----------------------------------------------------------------//
// Model units per pixel of the full image. A region without a full size
// (an atlas that lists none) is measured by its packed rectangle instead;
// one without either has nothing to scale.
float RegionScale ( float size, int untrimmed, int trimmed, float scale ) {
	// With size 100, 50 untrimmed pixels and scale 1 the result is 2 units per pixel. The zero
	// check also keeps the division from ever seeing 0 pixels.
	int pixels = untrimmed ? untrimmed : trimmed;
	return pixels ? size / ( float )pixels * scale : 0.0f;
}

} // namespace

//----------------------------------------------------------------//
spRegionQuad* spNewRegionQuad ( const char* name ) {

	spRegionQuad* quad = NewAttachment < spRegionQuad >( name, SP_ATTACHMENT_REGION, DisposeRegionQuad );
	if ( quad ) {
		// The record starts zero-filled, and a scale of 0 would collapse every corner onto the
		// quad's centre.
		quad->scaleX = 1.0f;
		quad->scaleY = 1.0f;
	}
	return quad;
}

//----------------------------------------------------------------//
spBoundsPolygon* spNewBoundsPolygon ( const char* name ) {
	return NewAttachment < spBoundsPolygon >( name, SP_ATTACHMENT_BOUNDING_BOX, DisposeBoundsPolygon );
}

//----------------------------------------------------------------//
void spDisposeAttachment ( spAttachmentBase* attachment ) {
	if ( attachment ) attachment->dispose ( attachment );
}

//----------------------------------------------------------------//
void spSetUVs ( spRegionQuad* quad, float uMin, float vMin, float uMax, float vMax, bool rotated ) {

	float* uvs = quad->cornerUVs;
	if ( rotated ) {
		// The rotated image lies a quarter turn counterclockwise in the texture: going up its left
		// edge, from corner 0 to corner 1, moves from uMax to uMin while v stays at vMax.
		const float corners [ 8 ] = { uMax, vMax, uMin, vMax, uMin, vMin, uMax, vMin };
		std::copy ( corners, corners + 8, uvs );
	}
	else {
		const float corners [ 8 ] = { uMin, vMax, uMin, vMin, uMax, vMin, uMax, vMax };
		std::copy ( corners, corners + 8, uvs );
	}
}

//----------------------------------------------------------------//
void spUpdateOffset ( spRegionQuad* quad ) {

	float regionScaleX = RegionScale ( quad->width, quad->untrimmedWidth, quad->trimmedWidth, quad->scaleX );
	float regionScaleY = RegionScale ( quad->height, quad->untrimmedHeight, quad->trimmedHeight, quad->scaleY );

	// Starts at the full image's left edge and moves in by the trimmed margin. With width 100, 50
	// untrimmed pixels, offset 5, trimmed width 40 and scale 1, left is -50 + 10 = -40 and right
	// is -40 + 80 = 40.
	float left = -quad->width / 2.0f * quad->scaleX + ( float )quad->trimOffsetX * regionScaleX;
	float bottom = -quad->height / 2.0f * quad->scaleY + ( float )quad->trimOffsetY * regionScaleY;
	float right = left + ( float )quad->trimmedWidth * regionScaleX;
	float top = bottom + ( float )quad->trimmedHeight * regionScaleY;

	float radians = ( float )( quad->rotation * M_PI / 180.0 );
	float c = cosf ( radians );
	float s = sinf ( radians );

	// The same corner order as in spSetUVs; changing one without the other would map the texture
	// wrongly.
	const float corners [ 8 ] = { left, bottom, left, top, right, top, right, bottom };
	for ( int i = 0; i < 8; i += 2 ) {
		float px = corners [ i ];
		float py = corners [ i + 1 ];
		// Turns the already scaled corner about the image's centre, then moves it to x, y. At 90
		// degrees, (10, 0) becomes (x, y + 10).
		quad->cornerOffsets [ i ] = px * c - py * s + quad->x;
		quad->cornerOffsets [ i + 1 ] = px * s + py * c + quad->y;
	}
}

//----------------------------------------------------------------//
void spComputeWorldVertices ( const spRegionQuad* quad, const spBone* bone, float* vertices ) {

	// These are stored results, so spUpdateOffset must run again after a change to the quad's
	// position, size, scale or rotation. The output needs room for 8 floats.
	const float* offsets = quad->cornerOffsets;
	for ( int i = 0; i < 8; i += 2 ) {
		float ox = offsets [ i ];
		float oy = offsets [ i + 1 ];
		vertices [ i ] = bone->worldX + bone->m00 * ox + bone->m01 * oy;
		vertices [ i + 1 ] = bone->worldY + bone->m10 * ox + bone->m11 * oy;
	}
}

//----------------------------------------------------------------//
spAttachmentBase* spNewAttachment ( spAttachmentFactory* factory, spSkinMap* skin, int type, const char* name ) {

	// Cleared first, so an error found after a null result belongs to this call and not to an
	// earlier one.
	spReplaceString ( &factory->errorMessage, nullptr );
	spReplaceString ( &factory->errorDetail, nullptr );
	return factory->operations->newAttachment ( factory, skin, type, name );
}

//----------------------------------------------------------------//
void spSetFactoryError ( spAttachmentFactory* factory, const char* message, const char* detail ) {
	spReplaceString ( &factory->errorMessage, message );
	spReplaceString ( &factory->errorDetail, detail );
}

//----------------------------------------------------------------//
void spSetUnknownTypeError ( spAttachmentFactory* factory, int type ) {
	// The temporary string lives until the call returns, which is long enough because the factory
	// keeps its own copy.
	spSetFactoryError ( factory, "Unknown attachment type: ", std::to_string ( type ).c_str ());
}

//----------------------------------------------------------------//
void spDisposeFactory ( spAttachmentFactory* factory ) {

	if ( !factory ) return;
	// The implementation goes first, while the head is still intact, and must leave the error
	// strings and the record itself to the releases below.
	if ( factory->operations->dispose ) {
		factory->operations->dispose ( factory );
	}
	spRelease ( factory->errorMessage );
	spRelease ( factory->errorDetail );
	spRelease ( factory );
}
