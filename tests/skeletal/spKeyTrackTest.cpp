/*
 * Checks timelines one kind at a time against a small skeleton whose bone at index 1 is moved,
 * turned and scaled in its setup pose, so that setup and animated values can be told apart. A test
 * builds a timeline, fills its frames, applies it at chosen times and strengths, and reads the
 * bone, slot or draw order it changed. Applying works on the current pose, so results carry over
 * between calls unless the test resets them. One test outside the fixture swaps the global
 * allocation hook to make the constructors run short of memory.
 */
#include "SkeletalFixture.h"

#include "skeletal/spAnimationClip.h"
#include "skeletal/spKeyTrack.h"
#include "skeletal/spSkeletonInstance.h"
#include "skeletal/spSkinMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

// hip: at (1, 2), turned 10 degrees, scaled 2 on x; slot a on it shows head.
const char* POSED = "{\"bones\": [{\"name\": \"root\"}, {\"name\": \"hip\", \"parent\": \"root\", \"x\": 1, \"y\": 2, \"rotation\": 10, \"scaleX\": 2}],"
	" \"slots\": [{\"name\": \"a\", \"bone\": \"hip\", \"attachment\": \"head\"}, {\"name\": \"b\", \"bone\": \"root\"}, {\"name\": \"c\", \"bone\": \"root\"}],"
	" \"events\": {\"step\": {}, \"blink\": {}},"
	" \"skins\": {\"default\": {\"a\": {\"head\": {}, \"torso\": {}}}}}";

struct TrackDeleter {
	void operator () ( spKeyTrack* track ) const { spDisposeKeyTrack ( track ); }
};
typedef std::unique_ptr < spKeyTrack, TrackDeleter > Track;

// The hip's place in the skeleton's list of bones, which timelines use as their target.
const int HIP = 1;

// The allocation hook that refuses the allocation numbered gRefusedAt
// (from 0) and makes the others.
int gRefusedAt = 0;
// The counter falls with each call. From 1, the first call gets memory, the second finds 0 and is
// refused, and later ones find negative numbers and succeed.
void* RefusingAllocate ( size_t size ) {
	return ( gRefusedAt-- == 0 ) ? nullptr : std::malloc ( size );
}

// The constructors return different record types that share a head. The null test comes first
// because taking a member's address through a null pointer is undefined.
template < typename RECORD >
spKeyTrack* HeadOf ( RECORD* track ) {
	return track ? &track->head : nullptr;
}

} // namespace

//----------------------------------------------------------------//
// The record, its times and its values are three allocations: whichever is
// refused, the track is null and what was made is freed (the leak check
// of the sanitizer build sees the rest).
TEST ( spKeyTrack, ATimedTrackShortOfMemoryIsNullAndFreed ) {

	struct Case {
		const char*		mName;
		spKeyTrack*		( *mMake )();
	};
	const Case cases [] = {
		{ "attachment", []() { return HeadOf ( spNewAttachmentKeyTrack ( 4 )); }},
		{ "draw order", []() { return HeadOf ( spNewDrawOrderKeyTrack ( 4, 3 )); }},
		{ "event", []() { return HeadOf ( spNewEventKeyTrack ( 4 )); }},
	};
	// The hook is global, so it is kept here and put back right after the constructor, before
	// anything else can allocate through it.
	void* ( *allocate )( size_t ) = spAllocate;
	for ( const Case& test : cases ) {
		for ( int refused = 0; refused < 3; ++refused ) {
			gRefusedAt = refused;
			spAllocate = RefusingAllocate;
			Track track ( test.mMake ());
			spAllocate = allocate;
			EXPECT_EQ ( nullptr, track.get ()) << test.mName << ", allocation " << refused << " refused";
		}
		// With the normal hook the same constructor must succeed; otherwise one that returns null
		// every time would pass the loop above.
		Track track ( test.mMake ());
		EXPECT_NE ( nullptr, track.get ()) << test.mName;
	}
}

class spKeyTrackTest : public SkeletalFixture {
protected:

	spSkeletonInstance* mInstance = nullptr;

	void SetUp () override {
		SkeletalFixture::SetUp ();
		ASSERT_TRUE ( this->Load ( POSED )) << this->mError;
		this->mInstance = spNewSkeletonInstance ( this->mSkeleton );
	}

	void TearDown () override {
		spDisposeSkeletonInstance ( this->mInstance );
		SkeletalFixture::TearDown ();
	}

	spBone* Hip () { return this->mInstance->bones [ HIP ]; }

	// The defaults apply a timeline at full strength, from before time 0 and without collecting
	// events.
	void Apply ( const spKeyTrack* track, float time, float alpha = 1.0f, float lastTime = -1.0f, spEventBuffer* events = nullptr ) {
		spApplyKeyTrack ( track, this->mInstance, lastTime, time, events, alpha );
	}

	// A rotate timeline of the hip through (time, angle) pairs.
	static spCurveKeyTrack* Rotate ( std::initializer_list < std::pair < float, float >> frames ) {
		// The caller takes over the timeline, usually by wrapping its head in a Track.
		spCurveKeyTrack* track = spNewRotateKeyTrack (( int )frames.size ());
		track->target = HIP;
		int i = 0;
		for ( const auto& frame : frames ) {
			spSetFrame ( track, i++, frame.first, frame.second );
		}
		return track;
	}

	// An event timeline of step events at the given times.
	spEventKeyTrack* Events ( std::initializer_list < float > times ) {
		spEventKeyTrack* track = spNewEventKeyTrack (( int )times.size ());
		int i = 0;
		for ( float time : times ) {
			spEventInstance* event = spNewEventInstance ( spFindEvent ( this->mSkeleton, "step" ));
			// Numbers the events by frame, so that a test can tell which ones fired, and in what
			// order, even when they share a time.
			event->intValue = i;
			spSetFrame ( track, i++, time, event );
		}
		return track;
	}
};

TEST_F ( spKeyTrackTest, RotationTakesTheShortWayFromTheSetupPose ) {

	// 350 to 10 degrees turns through 20: half way is 0 (on top of the setup 10).
	Track track ( &Rotate ({{ 0, 350 }, { 1, 10 }})->head );
	// The plain difference of -340 wraps to +20. Half of that on top of 350 is 360, the same as 0,
	// and the setup rotation of 10 remains.
	this->Apply ( track.get (), 0.5f );
	EXPECT_NEAR ( this->Hip ()->rotation, 10.0f, 1e-4f );
	this->Apply ( track.get (), 1.0f );
	EXPECT_NEAR ( this->Hip ()->rotation, 20.0f, 1e-4f );

	// Mixed at half strength from the setup pose.
	spSetBonesToSetupPose ( this->mInstance );
	// The timeline asks for 20 and the bone stands at 10, so half strength gives 15. Without the
	// reset the bone would already stand at 20 and stay there.
	this->Apply ( track.get (), 1.0f, 0.5f );
	EXPECT_NEAR ( this->Hip ()->rotation, 15.0f, 1e-4f );

	// Angles of any size wrap in one step.
	for ( float angle : { 1e30f, -1e30f, INFINITY }) {
		Track huge ( &Rotate ({{ 0, angle }})->head );
		spSetBonesToSetupPose ( this->mInstance );
		this->Apply ( huge.get (), 1.0f );
		// For infinity no angle is expected, just that the call returns. Taking off 360 at a time
		// would never finish, as it does not change a float of 1e30 either.
		if ( std::isfinite ( angle )) {
			EXPECT_LE ( std::fabs ( this->Hip ()->rotation - 10.0f ), 180.0f ) << angle;
		}
	}
}

TEST_F ( spKeyTrackTest, OneFramePosesFromItsTimeOn ) {

	Track track ( &Rotate ({{ 0.5f, 30 }})->head );
	this->Apply ( track.get (), 0.25f );
	EXPECT_EQ ( this->Hip ()->rotation, 10.0f );
	// A NaN time must leave the pose alone, just like a time before the first frame.
	this->Apply ( track.get (), NAN );
	EXPECT_EQ ( this->Hip ()->rotation, 10.0f );
	// The frame's own time already counts: 10 from the setup plus 30.
	this->Apply ( track.get (), 0.5f );
	EXPECT_NEAR ( this->Hip ()->rotation, 40.0f, 1e-4f );
}

TEST_F ( spKeyTrackTest, CurvesShapeTheWayToTheNextFrame ) {

	spCurveKeyTrack* rotate = Rotate ({{ 0, 0 }, { 1, 100 }, { 2, 0 }});
	Track track ( &rotate->head );
	spSetCurve ( rotate, 0, 0.25f, 0.0f, 0.75f, 1.0f );
	// The two handles mirror each other, so the middle stays at one half. At a quarter the curve
	// lags behind, near 0.182, which the wider tolerance around 0.184 takes in.
	EXPECT_NEAR ( spGetCurvePercent ( rotate, 0, 0.5f ), 0.5f, 1e-4f );
	EXPECT_NEAR ( spGetCurvePercent ( rotate, 0, 0.25f ), 0.184f, 2e-3f );
	EXPECT_EQ ( spGetCurvePercent ( rotate, 1, 0.3f ), 0.3f );

	// A stepped frame holds until the next frame's time, then jumps.
	spSetStepped ( rotate, 1 );
	// Holds 100 on top of the setup's 10; a straight line would have fallen to 10 degrees by then,
	// plus the setup.
	this->Apply ( track.get (), 1.9f );
	EXPECT_NEAR ( this->Hip ()->rotation, 110.0f, 1e-3f );
	this->Apply ( track.get (), 2.0f );
	EXPECT_NEAR ( this->Hip ()->rotation, 10.0f, 1e-3f );

	// The last frame has no curve to set.
	spSetStepped ( rotate, 2 );
	// Three frames have two stretches between them, so the indices 2 and -1 are ignored and the
	// way stays linear.
	spSetCurve ( rotate, 2, 1, 1, 1, 1 );
	spSetCurve ( rotate, -1, 1, 1, 1, 1 );
	EXPECT_EQ ( spGetCurvePercent ( rotate, 2, 0.3f ), 0.3f );
}

TEST_F ( spKeyTrackTest, TranslateAndScaleAddToTheSetupPose ) {

	spCurveKeyTrack* translate = spNewTranslateKeyTrack ( 2 );
	Track translateTrack ( &translate->head );
	translate->target = HIP;
	spSetFrame ( translate, 0, 0.0f, 0.0f, 0.0f );
	spSetFrame ( translate, 1, 1.0f, 10.0f, -4.0f );
	// Half way the frames give (5, -2), added to the setup position of (1, 2).
	this->Apply ( translateTrack.get (), 0.5f );
	EXPECT_FLOAT_EQ ( this->Hip ()->x, 6.0f );
	EXPECT_FLOAT_EQ ( this->Hip ()->y, 0.0f );
	// Mixes from where the last call left x: from 6 half way to 1 + 10 = 11 is 8.5.
	this->Apply ( translateTrack.get (), 1.0f, 0.5f );
	EXPECT_FLOAT_EQ ( this->Hip ()->x, 8.5f );

	// A scale value of 1 keeps the setup scale (2 on x).
	spCurveKeyTrack* scale = spNewScaleKeyTrack ( 1 );
	Track scaleTrack ( &scale->head );
	scale->target = HIP;
	spSetFrame ( scale, 0, 0.0f, 1.0f, 3.0f );
	this->Apply ( scaleTrack.get (), 1.0f );
	EXPECT_FLOAT_EQ ( this->Hip ()->scaleX, 2.0f );
	EXPECT_FLOAT_EQ ( this->Hip ()->scaleY, 3.0f );

	// A frame with the wrong number of values, or out of range, is ignored.
	spSetFrame ( scale, 0, 5.0f, 1.0f );
	spSetFrame ( scale, 1, 5.0f, 1.0f, 1.0f );
	// The first number of a frame is its time; had either call been taken, it could have become 5.
	EXPECT_EQ ( scale->frames [ 0 ], 0.0f );
}

TEST_F ( spKeyTrackTest, ColourMixesHalfWayButSetsTheLastFrameOutright ) {

	spCurveKeyTrack* color = spNewColorKeyTrack ( 2 );
	Track track ( &color->head );
	color->target = 0;
	spSetFrame ( color, 0, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f );
	spSetFrame ( color, 1, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f );
	spSlot* slot = this->mInstance->slots [ 0 ];

	// The frames give 0.5 here, and half strength moves the slot from 1 half way towards it, to
	// 0.75.
	this->Apply ( track.get (), 0.5f, 0.5f );
	EXPECT_FLOAT_EQ ( slot->r, 0.75f );
	EXPECT_FLOAT_EQ ( slot->a, 0.75f );
	// From the last frame on, the strength is ignored: mixing would have left 0.375.
	this->Apply ( track.get (), 2.0f, 0.5f );
	EXPECT_EQ ( slot->r, 0.0f );
	EXPECT_EQ ( slot->a, 0.0f );
}

TEST_F ( spKeyTrackTest, AttachmentFramesSwitchTheSlot ) {

	spAttachmentKeyTrack* attachments = spNewAttachmentKeyTrack ( 3 );
	Track track ( &attachments->head );
	attachments->target = 0;
	spSetFrame ( attachments, 0, 0.0f, "torso" );
	// A null name empties the slot while the frame holds.
	spSetFrame ( attachments, 1, 1.0f, nullptr );
	spSetFrame ( attachments, 2, 2.0f, "head" );
	spSlot* slot = this->mInstance->slots [ 0 ];
	const spAttachmentBase* head = slot->attachment;
	// Without this the last comparison could pass with null on both sides.
	ASSERT_TRUE ( head );

	this->Apply ( track.get (), 0.5f );
	EXPECT_STREQ ( slot->attachment->name, "torso" );
	this->Apply ( track.get (), 1.5f );
	EXPECT_EQ ( slot->attachment, nullptr );
	this->Apply ( track.get (), 7.0f );
	EXPECT_EQ ( slot->attachment, head );
}

TEST_F ( spKeyTrackTest, EventsFireOnceInTheirIntervalAndFrameOrder ) {

	spAnimationClip* clip = spNewAnimationClip ( "events", 1 );
	// Events 2 and 3 share a time, so their order can come from the frames alone.
	clip->timelines [ clip->timelineCount++ ] = &this->Events ({ 0.05f, 1.0f, 1.95f, 1.95f })->head;
	clip->duration = 2.0f;

	spEventInstance* fired [ 8 ];
	spEventBuffer events = { fired, 0, 8 };
	// Applying appends to the buffer, so the count is set back after each reading.
	auto values = [ & ]() {
		std::vector < int > result;
		for ( int i = 0; i < events.count; ++i ) result.push_back ( fired [ i ]->intValue );
		events.count = 0;
		return result;
	};

	// Looping from 1.9 to 2.1: the end of one pass, then the start of the next.
	spApplyAnimation ( clip, this->mInstance, 1.9f, 2.1f, true, &events );
	EXPECT_EQ ( values (), std::vector < int >({ 2, 3, 0 }));
	// An interval leaves out its start and includes its end: the event at 1.0 fires here and not
	// again in the next call, which starts there.
	spApplyAnimation ( clip, this->mInstance, -1.0f, 1.0f, false, &events );
	EXPECT_EQ ( values (), std::vector < int >({ 0, 1 }));
	spApplyAnimation ( clip, this->mInstance, 1.0f, 1.5f, false, &events );
	EXPECT_EQ ( values (), std::vector < int >());
	spApplyAnimation ( clip, this->mInstance, 1.95f, 3.0f, false, &events );
	EXPECT_EQ ( values (), std::vector < int >());

	// Without a buffer nothing fires; a full buffer drops the rest.
	spApplyAnimation ( clip, this->mInstance, -1.0f, 2.0f, false, nullptr );
	// With room for two, the first two in frame order are kept.
	events.capacity = 2;
	spApplyAnimation ( clip, this->mInstance, -1.0f, 2.0f, false, &events );
	EXPECT_EQ ( values (), std::vector < int >({ 0, 1 }));
	spDisposeAnimationClip ( clip );
}

TEST_F ( spKeyTrackTest, DrawOrderFramesReorderAndRestoreTheSlots ) {

	spDrawOrderKeyTrack* drawOrder = spNewDrawOrderKeyTrack ( 2, 3 );
	Track track ( &drawOrder->head );
	const int reversed [ 3 ] = { 2, 1, 0 };
	spSetFrame ( drawOrder, 0, 0.0f, reversed );
	// A frame without an order stands for the setup order.
	spSetFrame ( drawOrder, 1, 1.0f, nullptr );
	spSlot** slots = this->mInstance->slots;
	// Both arrays are looked up once: a frame changes the entries of the draw order, while the
	// slots keep their places.
	spSlot** order = this->mInstance->drawOrder;

	this->Apply ( track.get (), 0.5f );
	EXPECT_EQ ( order [ 0 ], slots [ 2 ]);
	EXPECT_EQ ( order [ 2 ], slots [ 0 ]);
	this->Apply ( track.get (), 1.0f );
	EXPECT_EQ ( order [ 0 ], slots [ 0 ]);

	// Reverses the order again, so that the reset has something to undo.
	this->Apply ( track.get (), 0.5f );
	spSetSlotsToSetupPose ( this->mInstance );
	EXPECT_EQ ( order [ 0 ], slots [ 0 ]);
	EXPECT_EQ ( order [ 2 ], slots [ 2 ]);
}

TEST_F ( spKeyTrackTest, TimelinesForAnotherSkeletonPoseNothingTheyLack ) {

	spCurveKeyTrack* rotate = Rotate ({{ 0, 90 }});
	Track track ( &rotate->head );
	// The skeleton has two bones, so 7 lies past the end and -1 before the start; both must leave
	// the hip at its setup rotation.
	rotate->target = 7;
	this->Apply ( track.get (), 1.0f );
	rotate->target = -1;
	this->Apply ( track.get (), 1.0f );
	EXPECT_EQ ( this->Hip ()->rotation, 10.0f );

	// A draw order of another slot count restores the setup order.
	spDrawOrderKeyTrack* drawOrder = spNewDrawOrderKeyTrack ( 1, 5 );
	Track drawTrack ( &drawOrder->head );
	// Five entries cannot order this skeleton's three slots, and the index 4 would reach past
	// them.
	const int five [ 5 ] = { 4, 3, 2, 1, 0 };
	spSetFrame ( drawOrder, 0, 0.0f, five );
	this->Apply ( drawTrack.get (), 1.0f );
	EXPECT_EQ ( this->mInstance->drawOrder [ 0 ], this->mInstance->slots [ 0 ]);
}
