#include "SkeletalFixture.h"

#include "skeletal/spAnimationClip.h"
#include "skeletal/spAttachment.h"
#include "skeletal/spSkeletonInstance.h"
#include "skeletal/spSkinMap.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A root at (10, 0) scaled 2 and turned 90 degrees; under it a child at
// (5, 0) that inherits both, one that keeps its own rotation and one that
// keeps its own scale.
const char* HIERARCHY = "{\"bones\": ["
	" {\"name\": \"root\", \"x\": 10, \"rotation\": 90, \"scaleX\": 2, \"scaleY\": 2},"
	" {\"name\": \"child\", \"parent\": \"root\", \"x\": 5, \"rotation\": 10},"
	" {\"name\": \"level\", \"parent\": \"root\", \"x\": 5, \"rotation\": 10, \"inheritRotation\": false},"
	" {\"name\": \"own\", \"parent\": \"root\", \"x\": 5, \"inheritScale\": 0}]}";

// Slots a and b, with attachments in a default and two other skins.
const char* SKINNED = "{\"bones\": [{\"name\": \"root\"}],"
	" \"slots\": [{\"name\": \"a\", \"bone\": \"root\", \"attachment\": \"look\"}, {\"name\": \"b\", \"bone\": \"root\", \"attachment\": \"extra\"}],"
	" \"skins\": {"
	"  \"default\": {\"a\": {\"look\": {\"name\": \"head\"}, \"only\": {\"name\": \"hat\"}}, \"b\": {\"extra\": {\"name\": \"torso\"}, \"look\": {\"name\": \"arm\"}}},"
	"  \"red\": {\"a\": {\"look\": {\"name\": \"torso\"}}, \"b\": {\"look\": {\"name\": \"hat\"}}},"
	"  \"blue\": {\"a\": {\"look\": {\"name\": \"arm\"}}}}}";

const char* AttachmentName ( const spSlot* slot ) {
	return slot->attachment ? slot->attachment->name : "(none)";
}

} // namespace

class spSkeletonInstanceTest : public SkeletalFixture {
protected:

	spSkeletonInstance* mInstance = nullptr;

	void TearDown () override {
		spDisposeSkeletonInstance ( this->mInstance );
		SkeletalFixture::TearDown ();
	}

	spSkeletonInstance* Make ( const char* json ) {
		EXPECT_TRUE ( this->Load ( json )) << this->mError;
		spDisposeSkeletonInstance ( this->mInstance );
		this->mInstance = this->mSkeleton ? spNewSkeletonInstance ( this->mSkeleton ) : nullptr;
		return this->mInstance;
	}
};

TEST_F ( spSkeletonInstanceTest, WorldTransformsInheritAsTheirBonesSay ) {

	spSkeletonInstance* skeleton = this->Make ( HIERARCHY );
	ASSERT_TRUE ( skeleton );
	spUpdateWorldTransform ( skeleton );
	spBone* root = skeleton->root;
	spBone* child = spFindBone ( skeleton, "child" );
	spBone* level = spFindBone ( skeleton, "level" );
	spBone* own = spFindBone ( skeleton, "own" );
	EXPECT_EQ ( root, skeleton->bones [ 0 ]);
	EXPECT_EQ ( child->parent, root );

	EXPECT_NEAR ( root->m00, 0.0f, 1e-5f );
	EXPECT_NEAR ( root->m10, 2.0f, 1e-5f );
	EXPECT_NEAR ( root->m01, -2.0f, 1e-5f );

	// (5, 0) in the root's space is 10 up from it.
	for ( spBone* bone : { child, level, own }) {
		EXPECT_NEAR ( bone->worldX, 10.0f, 1e-4f );
		EXPECT_NEAR ( bone->worldY, 10.0f, 1e-4f );
	}
	EXPECT_FLOAT_EQ ( child->worldRotation, 100.0f );
	EXPECT_FLOAT_EQ ( child->worldScaleX, 2.0f );
	EXPECT_FLOAT_EQ ( level->worldRotation, 10.0f );
	EXPECT_FLOAT_EQ ( own->worldScaleX, 1.0f );
	EXPECT_FLOAT_EQ ( own->worldRotation, 90.0f );

	// Flipped on x: the root's position and every bone's matrix mirror.
	float childM00 = child->m00;
	float childM01 = child->m01;
	skeleton->flipX = 1;
	spUpdateWorldTransform ( skeleton );
	EXPECT_FLOAT_EQ ( root->worldX, -10.0f );
	EXPECT_NEAR ( root->m01, 2.0f, 1e-5f );
	EXPECT_NEAR ( child->worldX, -10.0f, 1e-4f );
	EXPECT_NEAR ( child->worldY, 10.0f, 1e-4f );
	EXPECT_FLOAT_EQ ( child->m00, -childM00 );
	EXPECT_FLOAT_EQ ( child->m01, -childM01 );

	// Back to the setup pose after a change.
	child->rotation = 45.0f;
	spSetToSetupPose ( skeleton );
	EXPECT_EQ ( child->rotation, 10.0f );
}

TEST_F ( spSkeletonInstanceTest, SkinsSwapOnlyWhatTheOldSkinShowed ) {

	spSkeletonInstance* skeleton = this->Make ( SKINNED );
	ASSERT_TRUE ( skeleton );
	spSlot* a = skeleton->slots [ 0 ];
	spSlot* b = skeleton->slots [ 1 ];
	EXPECT_STREQ ( AttachmentName ( a ), "head" );
	EXPECT_STREQ ( AttachmentName ( b ), "torso" );

	// Without a skin before, nothing changes until the slots are set up.
	EXPECT_TRUE ( spSetSkinByName ( skeleton, "red" ));
	EXPECT_STREQ ( AttachmentName ( a ), "head" );
	spSetSlotsToSetupPose ( skeleton );
	EXPECT_STREQ ( AttachmentName ( a ), "torso" );
	// red has no "extra" for b: the default skin's serves.
	EXPECT_STREQ ( AttachmentName ( b ), "torso" );

	// b shows the default skin's, not red's: it keeps it.
	EXPECT_TRUE ( spSetSkinByName ( skeleton, "blue" ));
	EXPECT_STREQ ( AttachmentName ( a ), "arm" );
	EXPECT_STREQ ( AttachmentName ( b ), "torso" );

	EXPECT_FALSE ( spSetSkinByName ( skeleton, "green" ));
	EXPECT_EQ ( skeleton->skin, spFindSkin ( this->mSkeleton, "blue" ));

	// "only" is a key of slot a alone; "look" of b falls back to the default skin.
	EXPECT_FALSE ( spSetAttachment ( skeleton, "b", "only" ));
	EXPECT_FALSE ( spSetAttachment ( skeleton, "c", "look" ));
	EXPECT_TRUE ( spSetAttachment ( skeleton, "b", "look" ));
	EXPECT_STREQ ( AttachmentName ( b ), "arm" );
	EXPECT_TRUE ( spSetAttachment ( skeleton, "b", nullptr ));
	EXPECT_EQ ( b->attachment, nullptr );
	EXPECT_EQ ( spGetAttachmentForSlotIndex ( skeleton, -1, "look" ), nullptr );

	spSetToSetupPose ( b );
	EXPECT_STREQ ( AttachmentName ( b ), "torso" );
	EXPECT_TRUE ( spSetSkinByName ( skeleton, nullptr ));
	EXPECT_EQ ( skeleton->skin, nullptr );
}

TEST_F ( spSkeletonInstanceTest, ADrawWalksRegionQuadsInDrawOrder ) {

	spSkeletonInstance* skeleton = this->Make ( SkeletonTestFiles::SKELETON );
	ASSERT_TRUE ( skeleton );
	spUpdateWorldTransform ( skeleton );

	// torso, arm, head (the "hurt" slot shows a bounding box, never drawn).
	const char* drawn [] = { "torso", "arm", "head" };
	int regions = 0;
	for ( int i = 0; i < skeleton->slotCount; ++i ) {
		const spSlot* slot = skeleton->drawOrder [ i ];
		const spRegionQuad* quad = spGetRegionQuad ( slot );
		if ( !quad ) continue;
		ASSERT_LT ( regions, 3 );
		EXPECT_STREQ ( quad->head.name, drawn [ regions++ ]);
		EXPECT_EQ ( quad->atlasFrame->page->width, 100 );
	}
	EXPECT_EQ ( regions, 3 );

	// The head: a 32 square centred on its bone, 35 up, kept upright.
	const spSlot* head = spFindSlot ( skeleton, "head" );
	float vertices [ 8 ];
	spComputeWorldVertices ( spGetRegionQuad ( head ), head->bone, vertices );
	EXPECT_NEAR ( vertices [ 0 ], -16.0f, 1e-3f );
	EXPECT_NEAR ( vertices [ 1 ], 19.0f, 1e-3f );
	EXPECT_NEAR ( vertices [ 4 ], 16.0f, 1e-3f );
	EXPECT_NEAR ( vertices [ 5 ], 51.0f, 1e-3f );
	EXPECT_FLOAT_EQ ( spGetRegionQuad ( head )->cornerUVs [ 1 ], 0.32f );
	EXPECT_TRUE ( head->slotTemplate->additive );
	EXPECT_FLOAT_EQ ( spFindSlot ( skeleton, "arm" )->a, 128.0f / 255.0f );

	// The walk's draw order puts the head first; the setup pose restores it.
	spApplyAnimation ( spFindAnimation ( this->mSkeleton, "walk" ), skeleton, 0.0f, 0.6f, false, nullptr );
	EXPECT_EQ ( skeleton->drawOrder [ 0 ], head );
	spSetSlotsToSetupPose ( skeleton );
	EXPECT_EQ ( skeleton->drawOrder [ 0 ], skeleton->slots [ 0 ]);
}
