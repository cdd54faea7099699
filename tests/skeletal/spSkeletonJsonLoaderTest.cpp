/*
 * Feeds JSON text to the skeleton loader and checks the bones, slots, skins, events and animations
 * it builds. The fixture's Load returns the skeleton and leaves the message in mError, and the
 * tests read both because there are three outcomes. A good text gives a skeleton and an empty
 * message, a fault in the definition gives null and a message, and a fault inside one animation
 * gives a skeleton without that animation plus a message. Small helpers build a minimal skeleton
 * text and fetch typed records from the result. The last two tests go through real files instead.
 */
#include "SkeletalFixture.h"

#include "foundation/ScratchDir.h"
#include "skeletal/spAnimationClip.h"
#include "skeletal/spAttachment.h"
#include "skeletal/spKeyTrack.h"
#include "skeletal/spSkinMap.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The skeleton's animation of that name, and its timeline of a kind.
const spKeyTrack* FindTimeline ( const spAnimationClip* clip, int kind ) {
	// The clip must not be null. The first timeline of the kind wins, so where the bone matters a
	// test also checks the record's target.
	for ( int i = 0; i < clip->timelineCount; ++i ) {
		if ( clip->timelines [ i ]->kind == kind ) return clip->timelines [ i ];
	}
	return nullptr;
}

template < typename RECORD >
const RECORD* Timeline ( const spSkeletonTemplate* skeleton, const char* animation, int kind ) {
	// The cast is unchecked, so RECORD has to be the struct that belongs to the kind asked for. A
	// missing animation and a missing timeline both come back as null.
	const spAnimationClip* clip = spFindAnimation ( skeleton, animation );
	return clip ? reinterpret_cast < const RECORD* >( FindTimeline ( clip, kind )) : nullptr;
}

const spRegionQuad* Region ( const spSkeletonTemplate* skeleton, const char* slot, const char* key ) {
	// The type is tested before the cast because a skin also holds bounding boxes under the same
	// base record. A box under this key gives null here, not a misread quad.
	const spAttachmentBase* attachment = spGetAttachment ( skeleton->defaultSkin, spFindSlotIndex ( skeleton, slot ), key );
	return ( attachment && ( attachment->type == SP_ATTACHMENT_REGION )) ? reinterpret_cast < const spRegionQuad* >( attachment ) : nullptr;
}

// A skeleton of bones root and hip, slots a, b and c, and the animations given.
std::string WithAnimations ( const std::string& animations ) {
	// The argument is pasted in as raw object members, such as "move": {...}, with commas between
	// several. Slots a, b and c get indices 0, 1 and 2, which the draw order tests count on.
	return "{\"bones\": [{\"name\": \"root\"}, {\"name\": \"hip\", \"parent\": \"root\"}],"
		" \"slots\": [{\"name\": \"a\", \"bone\": \"root\"}, {\"name\": \"b\", \"bone\": \"root\"}, {\"name\": \"c\", \"bone\": \"hip\"}],"
		" \"events\": {\"step\": {}},"
		" \"animations\": {" + animations + "}}";
}

} // namespace

class spSkeletonJsonLoaderTest : public SkeletalFixture {};

TEST_F ( spSkeletonJsonLoaderTest, ReadsEverySectionOfTheTestSkeleton ) {

	const spSkeletonTemplate* skeleton = this->Load ( SkeletonTestFiles::SKELETON );
	ASSERT_TRUE ( skeleton ) << this->mError;
	EXPECT_EQ ( this->mError, "" );
	EXPECT_EQ ( skeleton->boneCount, 5 );
	EXPECT_EQ ( skeleton->slotCount, 4 );
	EXPECT_EQ ( skeleton->skinCount, 2 );
	EXPECT_EQ ( skeleton->eventCount, 2 );
	EXPECT_EQ ( skeleton->animationCount, 2 );

	const spBoneTemplate* torso = spFindBone ( skeleton, "torso" );
	EXPECT_EQ ( torso->parent, spFindBone ( skeleton, "hip" ));
	EXPECT_EQ ( torso->length, 20.0f );
	EXPECT_EQ ( torso->y, 5.0f );
	EXPECT_EQ ( torso->rotation, 90.0f );
	EXPECT_EQ ( spFindBone ( skeleton, "head" )->inheritRotation, 0 );
	EXPECT_EQ ( spFindBone ( skeleton, "arm" )->inheritScale, 0 );
	EXPECT_EQ ( spFindBone ( skeleton, "arm" )->scaleX, 2.0f );

	const spSlotTemplate* arm = skeleton->slots [ 1 ];
	EXPECT_STREQ ( arm->attachmentName, "arm" );
	// Colour channels are bytes divided by 255. The end values 0 and 1 are exact, while an alpha
	// byte of 128 gives about 0.502 and needs the tolerant comparison.
	EXPECT_EQ ( arm->r, 1.0f );
	EXPECT_EQ ( arm->g, 0.0f );
	EXPECT_FLOAT_EQ ( arm->a, 128.0f / 255.0f );
	EXPECT_EQ ( skeleton->slots [ 2 ]->additive, 1 );

	EXPECT_EQ ( skeleton->defaultSkin, spFindSkin ( skeleton, "default" ));
	const spRegionQuad* hat = Region ( skeleton, "head", "hat" );
	ASSERT_TRUE ( hat );
	EXPECT_STREQ ( hat->head.name, "hat" );
	EXPECT_EQ ( hat->atlasFrame, spFindRegion ( this->mAtlas, "hat" ));
	EXPECT_EQ ( hat->y, 20.0f );
	// Attachments are keyed by slot index, and 3 is the last of the four slots. The type is
	// asserted before the cast to a polygon below.
	const spAttachmentBase* box = spGetAttachment ( skeleton->defaultSkin, 3, "box" );
	ASSERT_TRUE ( box && ( box->type == SP_ATTACHMENT_BOUNDING_BOX ));
	EXPECT_EQ ( reinterpret_cast < const spBoundsPolygon* >( box )->vertexCount, 8 );

	const spEventTemplate* step = spFindEvent ( skeleton, "step" );
	EXPECT_EQ ( step->intValue, 1 );
	EXPECT_EQ ( step->floatValue, 0.5f );
	EXPECT_STREQ ( step->stringValue, "left" );
	EXPECT_EQ ( spFindEvent ( skeleton, "blink" )->stringValue, nullptr );

	// Three bone timelines, two slot timelines, the events and the draw order.
	const spAnimationClip* walk = spFindAnimation ( skeleton, "walk" );
	EXPECT_EQ ( walk->timelineCount, 7 );
	EXPECT_EQ ( walk->duration, 1.0f );
	EXPECT_EQ ( spFindAnimation ( skeleton, "wave" )->duration, 2.0f );

	const spCurveKeyTrack* rotate = Timeline < spCurveKeyTrack >( skeleton, "walk", SP_TIMELINE_ROTATE );
	EXPECT_EQ ( rotate->target, spFindBoneIndex ( skeleton, "hip" ));
	// Frames lie flat in one array, here as time and angle pairs, so a length of 6 means three
	// frames and index 1 is the first angle. The 350 also shows that angles are not folded into
	// -180 to 180.
	EXPECT_EQ ( rotate->framesLength, 6 );
	EXPECT_EQ ( rotate->frames [ 1 ], 350.0f );
	EXPECT_NE ( rotate->curves [ 0 ], 0.0f );
	EXPECT_EQ ( rotate->curves [ 6 ], -1.0f );

	const spEventKeyTrack* events = Timeline < spEventKeyTrack >( skeleton, "walk", SP_TIMELINE_EVENT );
	ASSERT_EQ ( events->frameCount, 3 );
	// Values not given on the frame come from the event's definition.
	EXPECT_EQ ( events->events [ 0 ]->intValue, 1 );
	EXPECT_STREQ ( events->events [ 0 ]->stringValue, "left" );
	// This frame replaces the int and the string but still shows 0.5 from the definition, so the
	// fallback is decided for each field, not for the event as a whole.
	EXPECT_EQ ( events->events [ 1 ]->intValue, 2 );
	EXPECT_EQ ( events->events [ 1 ]->floatValue, 0.5f );
	EXPECT_STREQ ( events->events [ 1 ]->stringValue, "right" );
	// The frame points at the skeleton's own event record, so it is valid only as long as the
	// skeleton is.
	EXPECT_EQ ( events->events [ 2 ]->eventTemplate, spFindEvent ( skeleton, "blink" ));

	const spAttachmentKeyTrack* attachments = Timeline < spAttachmentKeyTrack >( skeleton, "walk", SP_TIMELINE_ATTACHMENT );
	EXPECT_STREQ ( attachments->attachmentNames [ 0 ], "arm" );
	// Null is a legal frame value, so code that reads attachmentNames must test for it before
	// using the entry as a string.
	EXPECT_EQ ( attachments->attachmentNames [ 1 ], nullptr );
}

TEST_F ( spSkeletonJsonLoaderTest, ScaleMultipliesLengthsOnly ) {

	const spSkeletonTemplate* skeleton = this->Load ( SkeletonTestFiles::SKELETON, 2.0f );
	ASSERT_TRUE ( skeleton ) << this->mError;
	const spBoneTemplate* torso = spFindBone ( skeleton, "torso" );
	// With a factor of 2 the lengths double against the first test: y goes from 5 to 10 and length
	// from 20 to 40. The angle of 90 and the arm's scaleX of 2 stay as they were.
	EXPECT_EQ ( torso->y, 10.0f );
	EXPECT_EQ ( torso->length, 40.0f );
	EXPECT_EQ ( torso->rotation, 90.0f );
	EXPECT_EQ ( spFindBone ( skeleton, "arm" )->scaleX, 2.0f );

	const spRegionQuad* arm = Region ( skeleton, "arm", "arm" );
	EXPECT_EQ ( arm->x, 10.0f );
	EXPECT_EQ ( arm->width, 20.0f );
	EXPECT_EQ ( arm->rotation, 90.0f );
	const spBoundsPolygon* box = reinterpret_cast < const spBoundsPolygon* >( spGetAttachment ( skeleton->defaultSkin, 3, "box" ));
	EXPECT_EQ ( box->vertices [ 0 ], -10.0f );

	const spCurveKeyTrack* translate = Timeline < spCurveKeyTrack >( skeleton, "walk", SP_TIMELINE_TRANSLATE );
	// Translate frames take three floats: time, x, y. Index 3 is the second frame's time, which
	// must not be scaled, while the offsets at 4 and 5 come out doubled from 10 and -4.
	EXPECT_EQ ( translate->frames [ 3 ], 1.0f );
	EXPECT_EQ ( translate->frames [ 4 ], 20.0f );
	EXPECT_EQ ( translate->frames [ 5 ], -8.0f );
	const spCurveKeyTrack* scale = Timeline < spCurveKeyTrack >( skeleton, "walk", SP_TIMELINE_SCALE );
	// A scale key is a factor, not a length, so the loader's scale leaves it alone.
	EXPECT_EQ ( scale->frames [ 4 ], 2.0f );

	// A region without a size is 32 square before the scale.
	ASSERT_TRUE ( this->Load ( "{\"bones\": [{\"name\": \"b\"}], \"slots\": [{\"name\": \"s\", \"bone\": \"b\"}],"
		" \"skins\": {\"default\": {\"s\": {\"head\": {}}}}}", 0.5f )) << this->mError;
	// The empty attachment object falls back to type region and takes its key as the atlas name.
	// The size is 32 * 0.5 = 16 both ways.
	const spRegionQuad* head = Region ( this->mSkeleton, "s", "head" );
	EXPECT_EQ ( head->width, 16.0f );
	EXPECT_EQ ( head->height, 16.0f );
}

TEST_F ( spSkeletonJsonLoaderTest, FailuresInTheDefinitionLoadNothing ) {

	// Errors are compared in full: a fixed text followed by the offending name, section or
	// remaining input. An empty tail means that the name was absent or that the input had run out.
	struct Case { const char* json; const char* error; };
	// A parent has to be listed before its child, which is why the first case fails although b
	// exists. Only bones is required, and it may be empty, but a section that is present must have
	// the right JSON type. "mesh" is refused by name, while "regionsequence" is a known type that
	// is refused by its number. The region lookup fails even with no slot s defined, so an
	// attachment is made before an unknown slot could matter.
	const Case cases [] = {
		{ "{\"bones\": [{\"name\": \"a\", \"parent\": \"b\"}, {\"name\": \"b\"}]}", "Parent bone not found: b" },
		{ "{\"bones\": [{\"name\": \"a\"}], \"slots\": [{\"name\": \"s\", \"bone\": \"hip\"}]}", "spSlot bone not found: hip" },
		{ "{\"bones\": [{\"name\": \"a\"}], \"slots\": [{\"name\": \"s\"}]}", "spSlot bone not found: " },
		{ "{\"bones\": [{\"name\": \"a\"}], \"slots\": [{\"name\": \"s\", \"bone\": \"a\"}], \"skins\": {\"default\": {\"s\": {\"m\": {\"type\": \"mesh\"}}}}}",
			"Unknown attachment type: mesh" },
		{ "{\"bones\": [{\"name\": \"a\"}], \"skins\": {\"default\": {\"s\": {\"q\": {\"type\": \"regionsequence\"}}}}}", "Unknown attachment type: 1" },
		{ "{\"bones\": [{\"name\": \"a\"}], \"skins\": {\"default\": {\"s\": {\"nope\": {}}}}}", "Region not found: nope" },
		{ "{\"bones\": [1, 2]", "Invalid skeleton JSON: " },
		{ "{\"bones\": [1 2]}", "Invalid skeleton JSON: 2]}" },
		{ "[]", "Invalid skeleton JSON: " },
		{ "{\"slots\": []}", "Invalid skeleton section: bones" },
		{ "{\"bones\": {}}", "Invalid skeleton section: bones" },
		{ "{\"bones\": [{\"length\": 3}]}", "Invalid skeleton section: bones" },
		{ "{\"bones\": [], \"slots\": {}}", "Invalid skeleton section: slots" },
		{ "{\"bones\": [], \"skins\": []}", "Invalid skeleton section: skins" },
		{ "{\"bones\": [], \"skins\": {\"default\": {\"s\": [1]}}}", "Invalid skeleton section: skins" },
		{ "{\"bones\": [], \"events\": [\"step\"]}", "Invalid skeleton section: events" },
		{ "{\"bones\": [], \"animations\": [1]}", "Invalid skeleton section: animations" },
	};
	for ( const Case& c : cases ) {
		EXPECT_FALSE ( this->Load ( c.json )) << c.json;
		EXPECT_EQ ( this->mError, c.error ) << c.json;
	}

	std::string longName ( 400, 'x' );
	EXPECT_FALSE ( this->Load (( "{\"bones\": [{\"name\": \"a\", \"parent\": \"" + longName + "\"}]}" ).c_str ()));
	// Long messages are cut to 255 characters. The fixed text takes 23 of them, so 232 of the 400
	// x's remain.
	EXPECT_EQ ( this->mError.size (), 255u );
	// Searching backwards from position 0 can match only at the start, which makes this a prefix
	// test.
	EXPECT_EQ ( this->mError.rfind ( "Parent bone not found: xxx", 0 ), 0u );
}

TEST_F ( spSkeletonJsonLoaderTest, AFailingAnimationIsDroppedAlone ) {

	struct Case { const char* animation; const char* error; };
	// A slot's new place is its index plus its offset, and it must lie in 0 to 2. Slot c at 2 + 1
	// = 3 is too high and a at 0 - 2147483647 far too low. In the collision case a goes to 0 + 1 =
	// 1 and b stays at 1 + 0 = 1, so the error names b, the later of the two.
	const Case cases [] = {
		{ "\"bad\": {\"bones\": {\"knee\": {\"rotate\": [{}]}}}", "spBone not found: knee" },
		{ "\"bad\": {\"bones\": {\"hip\": {\"spin\": [{}]}}}", "Invalid timeline type for a bone: spin" },
		{ "\"bad\": {\"slots\": {\"d\": {\"color\": [{}]}}}", "Slot not found: d" },
		{ "\"bad\": {\"slots\": {\"a\": {\"tint\": [{}]}}}", "Invalid timeline type for a slot: tint" },
		{ "\"bad\": {\"events\": [{\"name\": \"jump\"}]}", "Event not found: jump" },
		{ "\"bad\": {\"draworder\": [{\"offsets\": [{\"slot\": \"e\", \"offset\": 1}]}]}", "Slot not found: e" },
		// Out of range, out of slot order, and two slots moved to one place.
		{ "\"bad\": {\"draworder\": [{\"offsets\": [{\"slot\": \"c\", \"offset\": 1}]}]}", "Invalid draw order offset: c" },
		{ "\"bad\": {\"draworder\": [{\"offsets\": [{\"slot\": \"a\", \"offset\": -2147483647}]}]}", "Invalid draw order offset: a" },
		{ "\"bad\": {\"draworder\": [{\"offsets\": [{\"slot\": \"b\"}, {\"slot\": \"a\", \"offset\": 1}]}]}", "Invalid draw order offset: a" },
		{ "\"bad\": {\"draworder\": [{\"offsets\": [{\"slot\": \"a\", \"offset\": 1}, {\"slot\": \"b\", \"offset\": 0}]}]}", "Invalid draw order offset: b" },
		{ "\"bad\": {\"bones\": {\"hip\": {\"rotate\": {}}}}", "Invalid animation section: rotate" },
		{ "\"bad\": {\"bones\": {\"hip\": {\"rotate\": [1]}}}", "Invalid animation section: rotate" },
		{ "\"bad\": {\"draworder\": [{\"offsets\": 3}]}", "Invalid animation section: offsets" },
		{ "\"bad\": {\"events\": {}}", "Invalid animation section: events" },
		{ "\"bad\": 7", "Invalid animation section: bad" },
	};
	for ( const Case& c : cases ) {
		// The good animation comes after the bad one, so it is found only if loading carries on
		// past the failure.
		std::string json = WithAnimations ( std::string ( c.animation ) + ", \"good\": {\"events\": [{\"name\": \"step\", \"time\": 1}]}" );
		const spSkeletonTemplate* skeleton = this->Load ( json.c_str ());
		ASSERT_TRUE ( skeleton ) << c.animation;
		// The message outlives the good animation that follows. A caller therefore cannot take a
		// returned skeleton as proof that everything was loaded.
		EXPECT_EQ ( this->mError, c.error ) << c.animation;
		EXPECT_EQ ( skeleton->animationCount, 1 ) << c.animation;
		EXPECT_TRUE ( spFindAnimation ( skeleton, "good" )) << c.animation;
	}
}

TEST_F ( spSkeletonJsonLoaderTest, DrawOrderOffsetsMoveSlotsAroundTheOthers ) {

	struct Case { const char* offsets; std::vector < int > order; };
	// Each order lists slot indices by drawing place. Moving a by 2 puts index 0 at place 2, and
	// the unmoved b and c fill the free places in their old sequence, giving 1, 2, 0. An empty
	// offsets list gives the full order 0, 1, 2, whereas a frame with no offsets key stores null.
	// An empty expected order marks a case that must fail.
	const Case cases [] = {
		{ "{\"slot\": \"b\", \"offset\": -1}", { 1, 0, 2 }},
		{ "{\"slot\": \"a\", \"offset\": 2}", { 1, 2, 0 }},
		{ "{\"slot\": \"a\", \"offset\": 1}, {\"slot\": \"b\", \"offset\": -1}", { 1, 0, 2 }},
		{ "{\"slot\": \"c\", \"offset\": -2}, {\"slot\": \"a\", \"offset\": 2}", {}},
		{ "", { 0, 1, 2 }},
	};
	for ( const Case& c : cases ) {
		std::string json = WithAnimations ( std::string ( "\"move\": {\"draworder\": [{\"time\": 0.5, \"offsets\": [" ) + c.offsets + "]}, {\"time\": 1}]}" );
		const spSkeletonTemplate* skeleton = this->Load ( json.c_str ());
		ASSERT_TRUE ( skeleton ) << c.offsets;
		const spDrawOrderKeyTrack* track = Timeline < spDrawOrderKeyTrack >( skeleton, "move", SP_TIMELINE_DRAW_ORDER );
		if ( c.order.empty ()) {
			// Slots out of order fail the animation.
			EXPECT_FALSE ( track ) << c.offsets;
			continue;
		}
		ASSERT_TRUE ( track ) << c.offsets << " " << this->mError;
		EXPECT_EQ ( track->frames [ 0 ], 0.5f );
		EXPECT_EQ ( std::vector < int >( track->drawOrders [ 0 ], track->drawOrders [ 0 ] + 3 ), c.order ) << c.offsets;
		// A frame without offsets is the setup order.
		EXPECT_EQ ( track->drawOrders [ 1 ], nullptr );
	}
}

TEST_F ( spSkeletonJsonLoaderTest, TimelinesWithoutFramesAreSkipped ) {

	std::string json = WithAnimations ( "\"still\": {\"bones\": {\"hip\": {\"rotate\": [], \"translate\": [{\"time\": 2}]}},"
		" \"slots\": {\"a\": {\"color\": [], \"attachment\": []}}, \"events\": [], \"draworder\": []}" );
	const spSkeletonTemplate* skeleton = this->Load ( json.c_str ());
	ASSERT_TRUE ( skeleton ) << this->mError;
	const spAnimationClip* still = spFindAnimation ( skeleton, "still" );
	ASSERT_TRUE ( still );
	// Only translate has a frame, so it alone is counted and its time of 2 becomes the duration.
	// Empty arrays are no error, unlike the wrongly typed sections in the test of dropped
	// animations.
	EXPECT_EQ ( still->timelineCount, 1 );
	EXPECT_EQ ( still->duration, 2.0f );
	EXPECT_EQ ( this->mError, "" );
}

TEST_F ( spSkeletonJsonLoaderTest, KeysIgnoreLetterCase ) {

	ASSERT_TRUE ( this->Load ( "{\"Bones\": [{\"NAME\": \"a\", \"X\": 3}], \"SLOTS\": [{\"name\": \"s\", \"Bone\": \"a\"}]}" )) << this->mError;
	EXPECT_EQ ( this->mSkeleton->bones [ 0 ]->x, 3.0f );
	// A slot whose bone is not found fails the whole load, so reaching a count of 1 also proves
	// that "Bone" was understood.
	EXPECT_EQ ( this->mSkeleton->slotCount, 1 );
}

TEST_F ( spSkeletonJsonLoaderTest, FilesAreReadThroughTheReadFileHook ) {

	ScratchDir folder;
	ASSERT_TRUE ( ScratchDir::WriteFile ( folder / "skel.json", SkeletonTestFiles::SKELETON ));
	this->mAtlas = ReadAtlas ( SkeletonTestFiles::ATLAS );
	spSkeletonJsonLoader* loader = spNewSkeletonJsonLoader ( this->mAtlas );

	this->mSkeleton = spReadSkeletonDataFile ( loader, ( folder / "skel.json" ).c_str ());
	EXPECT_TRUE ( this->mSkeleton );
	EXPECT_EQ ( loader->error, nullptr );

	// A missing file and a directory give the same message. The loader is the one that has just
	// succeeded, so its null error had to be checked first.
	for ( const std::string& path : { folder / "missing.json", folder.Path ()}) {
		EXPECT_FALSE ( spReadSkeletonDataFile ( loader, path.c_str ()));
		EXPECT_EQ ( std::string ( loader->error ), "Unable to read skeleton file: " + path );
	}
	// The loader goes first, while the skeleton it read stays behind in mSkeleton.
	spDisposeSkeletonJsonLoader ( loader );
}

TEST ( spHooks, ReadFileGivesTheWholeFileOrNothing ) {

	ScratchDir folder;
	// The explicit length keeps the zero byte in the middle; without it the string would stop
	// after "a".
	std::string contents ( "a\0b\n", 4 );
	ASSERT_TRUE ( ScratchDir::WriteFile ( folder / "file", contents ));
	ASSERT_TRUE ( ScratchDir::WriteFile ( folder / "empty", "" ));

	// Starting at -1 shows whether the call really wrote a length.
	int length = -1;
	char* text = spReadFile (( folder / "file" ).c_str (), &length );
	ASSERT_TRUE ( text );
	EXPECT_EQ ( length, 4 );
	// Reading five characters covers the terminator, which follows the contents but is not counted
	// in length. The caller owns the buffer and releases it.
	EXPECT_EQ ( std::string ( text, 5 ), contents + '\0' );
	spRelease ( text );

	// An empty file still returns a buffer, so null means only that the read failed.
	text = spReadFile (( folder / "empty" ).c_str (), &length );
	ASSERT_TRUE ( text );
	EXPECT_EQ ( length, 0 );
	EXPECT_EQ ( text [ 0 ], 0 );
	spRelease ( text );

	EXPECT_FALSE ( spReadFile ( folder.Path ().c_str (), &length ));
	EXPECT_FALSE ( spReadFile (( folder / "missing" ).c_str (), &length ));
	// A FIFO is refused at once, not waited on for a writer.
	ASSERT_EQ ( mkfifo (( folder / "pipe" ).c_str (), 0666 ), 0 );
	// Opening a FIFO for reading normally blocks until a writer appears, so a regression here
	// would hang the test instead of failing it.
	EXPECT_FALSE ( spReadFile (( folder / "pipe" ).c_str (), &length ));
}
