/*
 * Builds skeleton definitions, skins and region quads by hand, without any loader, and checks the
 * lookups and the corner geometry. A quad's size, trim and placement go through spUpdateOffset
 * into corner offsets, and spComputeWorldVertices then carries those through a bone's matrix. The
 * offsets are computed values, so each change to a quad's fields needs another spUpdateOffset
 * before they are read. Each test releases what it made.
 */
#include "skeletal/spAttachment.h"
#include "skeletal/spHooks.h"
#include "skeletal/spSkeletonInstance.h"
#include "skeletal/spSkeletonTemplate.h"
#include "skeletal/spSkinMap.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A definition of bones a, b, a (two of one name) and slots s, t, s.
spSkeletonTemplate* NewDefinition () {

	// Both arrays have room for exactly the three entries added below. The caller disposes the
	// result.
	spSkeletonTemplate* skeleton = spNewSkeletonTemplate ();
	skeleton->bones = static_cast < spBoneTemplate** >( spAllocateZeroed ( 3, sizeof ( spBoneTemplate* )));
	skeleton->slots = static_cast < spSlotTemplate** >( spAllocateZeroed ( 3, sizeof ( spSlotTemplate* )));
	for ( const char* name : { "a", "b", "a" }) {
		// The count serves both as the index and as the test for a parent, so it is raised in a
		// separate statement. The first bone gets no parent and the later two hang from it.
		skeleton->bones [ skeleton->boneCount ] = spNewBoneTemplate ( name, skeleton->boneCount ? skeleton->bones [ 0 ] : nullptr );
		++skeleton->boneCount;
	}
	for ( const char* name : { "s", "t", "s" }) {
		skeleton->slots [ skeleton->slotCount++ ] = spNewSlotTemplate ( name, skeleton->bones [ 0 ]);
	}
	return skeleton;
}

// A whole region: the packed rectangle is the full image.
spRegionQuad* WholeQuad ( float width, float height ) {
	// Trimmed and full size are equal, so nothing is cut away and the corners depend only on
	// width, height and the placement fields. The caller disposes the quad.
	spRegionQuad* quad = spNewRegionQuad ( "quad" );
	quad->width = width;
	quad->height = height;
	quad->trimmedWidth = quad->untrimmedWidth = 10;
	quad->trimmedHeight = quad->untrimmedHeight = 20;
	return quad;
}

void ExpectCorners ( const float* actual, const std::vector < float >& expected, const char* what ) {
	// The eight values are x and y pairs for lower left, upper left, upper right and lower right,
	// with y pointing up. The tolerance absorbs the rounding of sine and cosine.
	for ( int i = 0; i < 8; ++i ) {
		EXPECT_NEAR ( actual [ i ], expected [ i ], 1e-4f ) << what << " value " << i;
	}
}

} // namespace

TEST ( spSkeletonTemplate, LookupsTakeTheFirstExactName ) {

	spSkeletonTemplate* skeleton = NewDefinition ();
	EXPECT_EQ ( spFindBone ( skeleton, "a" ), skeleton->bones [ 0 ]);
	EXPECT_EQ ( spFindBoneIndex ( skeleton, "a" ), 0 );
	EXPECT_EQ ( spFindBoneIndex ( skeleton, "b" ), 1 );
	EXPECT_EQ ( spFindSlotIndex ( skeleton, "s" ), 0 );
	EXPECT_EQ ( spFindSlotIndex ( skeleton, "t" ), 1 );
	EXPECT_EQ ( spFindBone ( skeleton, "A" ), nullptr );
	EXPECT_EQ ( spFindBoneIndex ( skeleton, "c" ), -1 );
	// A null name is accepted and simply matches nothing.
	EXPECT_EQ ( spFindSlotIndex ( skeleton, nullptr ), -1 );
	// The definition has no skins, events or animations at all, and these lookups must cope with
	// that.
	EXPECT_EQ ( spFindSkin ( skeleton, "default" ), nullptr );
	EXPECT_EQ ( spFindEvent ( skeleton, "step" ), nullptr );
	EXPECT_EQ ( spFindAnimation ( skeleton, "walk" ), nullptr );

	spBoneTemplate* bone = skeleton->bones [ 1 ];
	EXPECT_EQ ( bone->parent, skeleton->bones [ 0 ]);
	// A new bone starts with neutral values, not zeros, since a scale of 0 would collapse whatever
	// it carries.
	EXPECT_EQ ( bone->scaleX, 1.0f );
	EXPECT_EQ ( bone->inheritScale, 1 );
	EXPECT_EQ ( bone->inheritRotation, 1 );
	spSlotTemplate* slot = skeleton->slots [ 1 ];
	EXPECT_EQ ( slot->a, 1.0f );
	spSetAttachmentName ( slot, "first" );
	spSetAttachmentName ( slot, "second" );
	EXPECT_STREQ ( slot->attachmentName, "second" );
	spSetAttachmentName ( slot, nullptr );
	EXPECT_EQ ( slot->attachmentName, nullptr );
	spDisposeSkeletonTemplate ( skeleton );
}

TEST ( spSkeletonTemplate, SkinsReturnTheNewestEntryOfAKey ) {

	spSkinMap* skin = spNewSkinMap ( "default" );
	// A skin stores the common head record, so quads and polygons can share one key.
	spAttachmentBase* first = &spNewRegionQuad ( "first" )->head;
	spAttachmentBase* second = &spNewBoundsPolygon ( "second" )->head;
	spAttachmentBase* other = &spNewRegionQuad ( "other" )->head;
	ASSERT_TRUE ( spAddAttachment ( skin, 1, "key", first ));
	ASSERT_TRUE ( spAddAttachment ( skin, 1, "key", second ));
	ASSERT_TRUE ( spAddAttachment ( skin, 2, "key", other ));
	// The later entry hides the earlier one without removing it, so the skin still has to release
	// both. The slot index is part of the key, which keeps slot 2 apart.
	EXPECT_EQ ( spGetAttachment ( skin, 1, "key" ), second );
	EXPECT_EQ ( spGetAttachment ( skin, 2, "key" ), other );
	EXPECT_EQ ( spGetAttachment ( skin, 0, "key" ), nullptr );
	EXPECT_EQ ( spGetAttachment ( skin, 1, "Key" ), nullptr );
	// Disposing the skin releases all three (the leak check sees any left).
	spDisposeSkinMap ( skin );
}

TEST ( spSkeletonTemplate, RegionCornersFollowScaleRotationAndOffset ) {

	struct Case { const char* what; float x, y, scaleX, scaleY, rotation; std::vector < float > corners; };
	// Scale comes first, then rotation, then the move. In the second case the half sizes 5 and 10
	// become 10 and 5, and adding (3, 4) gives x from -7 to 13 and y from -1 to 9. Turning (-5,
	// -10) by 90 degrees gives (10, -5).
	const Case cases [] = {
		{ "centred", 0, 0, 1, 1, 0, { -5, -10, -5, 10, 5, 10, 5, -10 }},
		{ "moved and scaled", 3, 4, 2, 0.5f, 0, { -7, -1, -7, 9, 13, 9, 13, -1 }},
		{ "turned", 0, 0, 1, 1, 90, { 10, -5, -10, -5, -10, 5, 10, 5 }},
	};
	for ( const Case& c : cases ) {
		spRegionQuad* quad = WholeQuad ( 10, 20 );
		quad->x = c.x;
		quad->y = c.y;
		quad->scaleX = c.scaleX;
		quad->scaleY = c.scaleY;
		quad->rotation = c.rotation;
		spUpdateOffset ( quad );
		ExpectCorners ( quad->cornerOffsets, c.corners, c.what );
		spDisposeAttachment ( &quad->head );
	}
}

TEST ( spSkeletonTemplate, TrimmedRegionsPlaceTheirPackedRectangle ) {

	// A 24 by 48 image (in pixels) shown 12 by 24: the packed 20 by 40 part
	// sits 2 and 4 pixels in.
	spRegionQuad* quad = spNewRegionQuad ( "trimmed" );
	quad->width = 12;
	quad->height = 24;
	quad->trimOffsetX = 2;
	quad->trimOffsetY = 4;
	quad->trimmedWidth = 20;
	quad->trimmedHeight = 40;
	quad->untrimmedWidth = 24;
	quad->untrimmedHeight = 48;
	// One pixel is 12 / 24 = 0.5 units. The left edge is -6 + 2 * 0.5 = -5 and the right one -5 +
	// 20 * 0.5 = 5; the bottom is -12 + 4 * 0.5 = -10 and the top 10.
	spUpdateOffset ( quad );
	ExpectCorners ( quad->cornerOffsets, { -5, -10, -5, 10, 5, 10, 5, -10 }, "trimmed" );

	// Without a full size the packed rectangle stands for the image.
	quad->trimOffsetX = quad->trimOffsetY = 0;
	quad->untrimmedWidth = quad->untrimmedHeight = 0;
	// Now 12 / 20 = 0.6 units per pixel, so the 20 pixels span the full width from -6 to 6.
	spUpdateOffset ( quad );
	ExpectCorners ( quad->cornerOffsets, { -6, -12, -6, 12, 6, 12, 6, -12 }, "no full size" );

	// Without either the quad collapses to a corner, still finite.
	quad->trimmedWidth = quad->trimmedHeight = 0;
	// Dividing by a size of zero would give infinity or NaN, so this case must avoid the division.
	spUpdateOffset ( quad );
	ExpectCorners ( quad->cornerOffsets, { -6, -12, -6, -12, -6, -12, -6, -12 }, "no size at all" );
	spDisposeAttachment ( &quad->head );
}

TEST ( spSkeletonTemplate, UVsOfARotatedRegionTurnTheCorners ) {

	spRegionQuad* quad = spNewRegionQuad ( "uv" );
	spSetUVs ( quad, 0.1f, 0.2f, 0.3f, 0.4f, false );
	ExpectCorners ( quad->cornerUVs, { 0.1f, 0.4f, 0.1f, 0.2f, 0.3f, 0.2f, 0.3f, 0.4f }, "upright" );
	// The same four pairs move on by one corner: corner 1 now has the (0.1, 0.4) that corner 0 had
	// upright.
	spSetUVs ( quad, 0.1f, 0.2f, 0.3f, 0.4f, true );
	ExpectCorners ( quad->cornerUVs, { 0.3f, 0.4f, 0.1f, 0.4f, 0.1f, 0.2f, 0.3f, 0.2f }, "rotated" );
	spDisposeAttachment ( &quad->head );
}

TEST ( spSkeletonTemplate, WorldVerticesGoThroughTheBoneMatrix ) {

	spRegionQuad* quad = WholeQuad ( 10, 20 );
	// The corner offsets are the input of the world step, so they must be computed first.
	spUpdateOffset ( quad );
	spBone bone = {};
	// Turned 90 degrees and doubled, at (100, 50).
	bone.m00 = 0;
	bone.m01 = -2;
	bone.m10 = 2;
	bone.m11 = 0;
	bone.worldX = 100;
	bone.worldY = 50;
	float vertices [ 8 ];
	// Corner (-5, -10) gives x = 0 * -5 + -2 * -10 + 100 = 120 and y = 2 * -5 + 0 * -10 + 50 = 40.
	spComputeWorldVertices ( quad, &bone, vertices );
	ExpectCorners ( vertices, { 120, 40, 80, 40, 80, 60, 120, 60 }, "world" );
	spDisposeAttachment ( &quad->head );
}
