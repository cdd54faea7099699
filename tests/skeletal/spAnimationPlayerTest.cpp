/*
 * Checks the animation player by what its listener hears and by the pose it leaves on a one-bone
 * skeleton. The fixture builds that skeleton, an instance to pose, a mix table and the player, and
 * registers a listener that writes notifications down as short strings. A test sets or queues
 * clips by name, advances time through the fixture's step, and compares the strings, the root's
 * rotation or the track's current entry with what it expects. Reading the strings also empties the
 * list, so a test reads once after its preparations to drop their notifications.
 */
#include "SkeletalFixture.h"

#include "skeletal/spAnimationClip.h"
#include "skeletal/spAnimationPlayer.h"
#include "skeletal/spMixTable.h"
#include "skeletal/spSkeletonInstance.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

// walk turns the root from 0 to 90 degrees in 1 s with a hit at 0.5 s;
// run holds it at 180 for 1 s; idle has no length; crowd fires 70 events.
std::string PlayerSkeleton () {
	// The separator is left out before the first event, so that the joined text stays a valid JSON
	// array. The events share the time 0.5 and therefore fall due in the same step.
	std::string crowd;
	for ( int i = 0; i < 70; ++i ) crowd += std::string ( i ? ", " : "" ) + "{\"time\": 0.5, \"name\": \"hit\"}";
	return "{\"bones\": [{\"name\": \"root\"}], \"events\": {\"hit\": {}},"
		" \"animations\": {"
		" \"walk\": {\"bones\": {\"root\": {\"rotate\": [{\"time\": 0, \"angle\": 0}, {\"time\": 1, \"angle\": 90}]}}, \"events\": [{\"time\": 0.5, \"name\": \"hit\"}]},"
		" \"run\": {\"bones\": {\"root\": {\"rotate\": [{\"time\": 0, \"angle\": 180}, {\"time\": 1, \"angle\": 180}]}}},"
		" \"idle\": {},"
		" \"crowd\": {\"events\": [" + crowd + "]}}}";
}

// Indexed by the type the listener receives, so the order here must follow the values of the
// SP_NOTIFY constants.
const char* const TYPE_NAMES [] = { "start", "end", "complete", "event" };

} // namespace

class spAnimationPlayerTest : public SkeletalFixture {
protected:

	spSkeletonInstance*		mInstance = nullptr;
	spMixTable*				mMixes = nullptr;
	spAnimationPlayer*		mPlayer = nullptr;
	// Filled by the listener and emptied by Heard; a nested notification lands after the one that
	// caused it.
	std::vector < std::string >	mHeard;
	// Runs after a notification is recorded; may change the player.
	std::function < void ( int track, int type )>	mReaction;

	// When the load fails, the assertion returns with the three pointers still null; gtest then
	// skips the test's body but still runs TearDown.
	void SetUp () override {
		SkeletalFixture::SetUp ();
		ASSERT_TRUE ( this->Load ( PlayerSkeleton ().c_str ())) << this->mError;
		this->mInstance = spNewSkeletonInstance ( this->mSkeleton );
		this->mMixes = spNewMixTable ( this->mSkeleton );
		this->mPlayer = spNewAnimationPlayer ( this->mMixes );
		// The listener is a static function and finds its test again through userData, which must
		// therefore be set before the first notification.
		this->mPlayer->userData = this;
		this->mPlayer->listener = Listen;
	}

	// Takes things down in the reverse order of their dependence: the player was made from the mix
	// table, and the table and the instance from the skeleton that the base fixture holds.
	void TearDown () override {
		spDisposeAnimationPlayer ( this->mPlayer );
		spDisposeMixTable ( this->mMixes );
		spDisposeSkeletonInstance ( this->mInstance );
		SkeletalFixture::TearDown ();
	}

	spAnimationClip* Clip ( const char* name ) { return spFindAnimation ( this->mSkeleton, name ); }

	// Every notification since the last call, as "track type[ loops]".
	std::vector < std::string > Heard () {
		// Swapping with an empty list hands over the recorded strings and clears the member in one
		// go.
		std::vector < std::string > heard;
		heard.swap ( this->mHeard );
		return heard;
	}

	// Time is advanced first, then the bones go back to the setup pose, then the tracks are
	// applied. Without the reset a mix would start from the rotation the previous step left, and
	// the expected angles would depend on the number of steps.
	void Step ( float delta ) {
		spUpdatePlayer ( this->mPlayer, delta );
		spSetBonesToSetupPose ( this->mInstance );
		spApplyPlayer ( this->mPlayer, this->mInstance );
	}

	float RootRotation () { return this->mInstance->bones [ 0 ]->rotation; }

	// The track array reaches no further than trackCount, so a track beyond it reads as empty.
	// Negative tracks are not checked for.
	spPlaybackEntry* Current ( int track = 0 ) {
		return ( track < this->mPlayer->trackCount ) ? this->mPlayer->tracks [ track ] : nullptr;
	}

private:

	// Records first and reacts afterwards: a reaction that changes the player calls back into this
	// function, and its notifications must be listed behind their cause. The loop count is written
	// for completions, and the event's name when there is an event.
	static void Listen ( spAnimationPlayer* player, int track, int type, spEventInstance* event, int loopCount ) {
		spAnimationPlayerTest* test = static_cast < spAnimationPlayerTest* >( player->userData );
		std::string heard = std::to_string ( track ) + " " + TYPE_NAMES [ type ];
		if ( type == SP_NOTIFY_COMPLETE ) heard += " " + std::to_string ( loopCount );
		if ( event ) heard += std::string ( " " ) + event->eventTemplate->name;
		test->mHeard.push_back ( heard );
		if ( test->mReaction ) test->mReaction ( track, type );
	}
};

TEST_F ( spAnimationPlayerTest, SettingAnAnimationEndsTheOldOneAndStartsTheNew ) {

	ASSERT_TRUE ( spSetAnimation ( this->mPlayer, 0, this->Clip ( "walk" ), true ));
	EXPECT_EQ ( this->Heard (), std::vector < std::string >({ "0 start" }));
	// The mix table is still empty here, so the change from walk to run takes no time.
	spPlaybackEntry* run = spSetAnimation ( this->mPlayer, 0, this->Clip ( "run" ), true );
	EXPECT_EQ ( this->Heard (), std::vector < std::string >({ "0 end", "0 start" }));
	EXPECT_EQ ( this->Current (), run );
	// Without a mix the old entry is released at once.
	EXPECT_EQ ( run->previous, nullptr );

	// Out of range below and above: a track in the billions would grow the
	// array by gigabytes, and every step would walk it.
	for ( int track : { -1, SP_PLAYER_TRACK_CAPACITY, 1000000000, INT_MAX }) {
		EXPECT_FALSE ( spSetAnimation ( this->mPlayer, track, this->Clip ( "walk" ), true )) << track;
		EXPECT_FALSE ( spAddAnimation ( this->mPlayer, track, this->Clip ( "walk" ), true, 0.0f )) << track;
		spClearTrack ( this->mPlayer, track );
	}
	EXPECT_FALSE ( spSetAnimation ( this->mPlayer, 0, nullptr, true ));
	// Had a refused call touched the array, the count would have moved from 1.
	EXPECT_EQ ( this->mPlayer->trackCount, 1 );
	EXPECT_TRUE ( this->Heard ().empty ());

	// The highest valid track is one below the capacity, and using it alone stretches the count
	// over the unused tracks before it.
	EXPECT_TRUE ( spAddAnimation ( this->mPlayer, SP_PLAYER_TRACK_CAPACITY - 1, this->Clip ( "walk" ), true, 0.0f ));
	EXPECT_EQ ( this->mPlayer->trackCount, SP_PLAYER_TRACK_CAPACITY );
}

TEST_F ( spAnimationPlayerTest, AMixFadesThePreviousAnimationOut ) {

	spSetMix ( this->mMixes, this->Clip ( "walk" ), this->Clip ( "run" ), 0.2f );
	// Setting the same pair again replaces its duration. The pair has a direction: run to walk
	// stays at 0.
	spSetMix ( this->mMixes, this->Clip ( "walk" ), this->Clip ( "run" ), 0.4f );
	EXPECT_EQ ( spGetMix ( this->mMixes, this->Clip ( "walk" ), this->Clip ( "run" )), 0.4f );
	EXPECT_EQ ( spGetMix ( this->mMixes, this->Clip ( "run" ), this->Clip ( "walk" )), 0.0f );

	spSetAnimation ( this->mPlayer, 0, this->Clip ( "walk" ), false );
	spPlaybackEntry* run = spSetAnimation ( this->mPlayer, 0, this->Clip ( "run" ), true );
	ASSERT_TRUE ( run->previous );
	EXPECT_EQ ( run->previous->animation, this->Clip ( "walk" ));

	// A quarter of the way, walk (at 0.1 s: 9 degrees) still shows: 9 + (180 - 9) / 4.
	this->Step ( 0.1f );
	// After 0.1 s of a 0.4 s mix the new clip has a weight of 0.25, which gives 9 + 42.75 = 51.75
	// degrees. The difference of 171 is below 180, so the short way round leads upwards.
	EXPECT_NEAR ( this->RootRotation (), 9.0f + 171.0f * 0.25f, 1e-3f );
	// Brings the mix to its full 0.4 s, at which point the faded entry is let go.
	this->Step ( 0.3f );
	EXPECT_NEAR ( this->RootRotation (), 180.0f, 1e-3f );
	EXPECT_EQ ( run->previous, nullptr );
}

TEST_F ( spAnimationPlayerTest, QueuedAnimationsTakeOverBeforeTheEndByTheMix ) {

	spSetMix ( this->mMixes, this->Clip ( "walk" ), this->Clip ( "run" ), 0.25f );
	spSetAnimation ( this->mPlayer, 0, this->Clip ( "walk" ), false );
	spPlaybackEntry* run = spAddAnimation ( this->mPlayer, 0, this->Clip ( "run" ), true, 0.0f );
	// A delay of 0 asks the player to work it out: walk's length of 1 s less the mix of 0.25 s.
	EXPECT_FLOAT_EQ ( run->delay, 0.75f );
	this->Heard ();

	// Three steps bring walk to exactly 0.75 s, where it is still current; the takeover comes with
	// the fourth.
	for ( int step = 0; step < 3; ++step ) this->Step ( 0.25f );
	EXPECT_EQ ( this->Current ()->animation, this->Clip ( "walk" ));
	this->Step ( 0.25f );
	EXPECT_EQ ( this->Current (), run );
	EXPECT_EQ ( this->Heard (), std::vector < std::string >({ "0 event hit", "0 end", "0 start" }));

	// On an empty track an added animation plays at once, unannounced.
	spPlaybackEntry* idle = spAddAnimation ( this->mPlayer, 2, this->Clip ( "idle" ), true, 5.0f );
	EXPECT_EQ ( this->Current ( 2 ), idle );
	EXPECT_EQ ( idle->delay, 5.0f );
	EXPECT_TRUE ( this->Heard ().empty ());
}

TEST_F ( spAnimationPlayerTest, CompletionCountsLoopsAndEndsOneShots ) {

	spSetAnimation ( this->mPlayer, 0, this->Clip ( "walk" ), false );
	spSetAnimation ( this->mPlayer, 1, this->Clip ( "walk" ), true );
	this->Heard ();
	for ( int step = 0; step < 7; ++step ) this->Step ( 0.5f );
	// Listed by step of 0.5 s. The one-shot on track 0 completes in the second step and ends in
	// the third, before track 1's next event; the loop goes on to 3.5 s and completes at 1, 2 and
	// 3.
	EXPECT_EQ ( this->Heard (), std::vector < std::string >({
		"0 event hit", "1 event hit",
		"0 complete 1", "1 complete 1",
		"0 end", "1 event hit",
		"1 complete 2", "1 event hit",
		"1 complete 3", "1 event hit" }));
	EXPECT_EQ ( this->Current ( 0 ), nullptr );

	// Without length: a one-shot completes once, a loop never.
	spSetAnimation ( this->mPlayer, 0, this->Clip ( "idle" ), false );
	spSetAnimation ( this->mPlayer, 1, this->Clip ( "idle" ), true );
	this->Heard ();
	this->Step ( 0.5f );
	this->Step ( 0.5f );
	EXPECT_EQ ( this->Heard (), std::vector < std::string >({ "0 complete 1", "0 end" }));
}

TEST_F ( spAnimationPlayerTest, EventsPastTheBufferAreDropped ) {
	spSetAnimation ( this->mPlayer, 0, this->Clip ( "crowd" ), false );
	this->Heard ();
	// One step passes the events and the end of the clip, so the one notification beyond the
	// capacity is the completion. The clip's 70 events must stay above the capacity for this to
	// test anything.
	this->Step ( 1.0f );
	EXPECT_EQ ( this->Heard ().size (), ( size_t )SP_PLAYER_EVENT_CAPACITY + 1 );
}

TEST_F ( spAnimationPlayerTest, ClearingTracksResetsTheirCount ) {

	spSetAnimation ( this->mPlayer, 0, this->Clip ( "walk" ), true );
	spSetAnimation ( this->mPlayer, 1, this->Clip ( "run" ), true );
	spAddAnimation ( this->mPlayer, 1, this->Clip ( "walk" ), true, 0.0f );
	this->Heard ();
	spClearTracks ( this->mPlayer );
	EXPECT_EQ ( this->mPlayer->trackCount, 0 );
	// Track 1 gives a single end: the queued walk never started, so it goes without notice.
	EXPECT_EQ ( this->Heard (), std::vector < std::string >({ "0 end", "1 end" }));

	spSetAnimation ( this->mPlayer, 3, this->Clip ( "walk" ), true );
	EXPECT_EQ ( this->mPlayer->trackCount, 4 );
	EXPECT_EQ ( this->Current ( 2 ), nullptr );
}

TEST_F ( spAnimationPlayerTest, ListenersMayChangeTheTrackTheyAreToldAbout ) {

	// Each reaction, run once on its notification; the leak and
	// use-after-free checks of the sanitizer build watch every entry.
	struct Case {
		const char* what;
		int type;
		std::function < void ()> react;
		std::vector < std::string > heard;
	};
	// Left alone, a round is heard as event, complete, end, start: the event at 0.5 s, the
	// completion at 1 s and run's takeover in the third step. What a reaction sends is listed
	// right behind its trigger, and the interrupted takeover then goes on to its own start.
	// Clearing also drops the queued run, so nothing follows it in the first case.
	const Case cases [] = {
		{ "clearing on an event stops the apply", SP_NOTIFY_EVENT,
			[ this ]() { spClearTrack ( this->mPlayer, 0 ); },
			{ "0 event hit", "0 end" }},
		{ "replacing on an event releases the entry being applied", SP_NOTIFY_EVENT,
			[ this ]() { spSetAnimation ( this->mPlayer, 0, this->Clip ( "run" ), false ); },
			{ "0 event hit", "0 end", "0 start", "0 complete 1" }},
		{ "clearing every track on completion", SP_NOTIFY_COMPLETE,
			[ this ]() { spClearTracks ( this->mPlayer ); },
			{ "0 event hit", "0 complete 1", "0 end" }},
		{ "clearing on the end of a queued takeover", SP_NOTIFY_END,
			[ this ]() { spClearTrack ( this->mPlayer, 0 ); },
			{ "0 event hit", "0 complete 1", "0 end", "0 end", "0 start" }},
		{ "queueing on the end of a queued takeover", SP_NOTIFY_END,
			[ this ]() { spAddAnimation ( this->mPlayer, 0, this->Clip ( "idle" ), false, 0.0f ); },
			{ "0 event hit", "0 complete 1", "0 end", "0 start" }},
		{ "replacing on the end of a queued takeover", SP_NOTIFY_END,
			[ this ]() { spSetAnimation ( this->mPlayer, 0, this->Clip ( "idle" ), false ); },
			{ "0 event hit", "0 complete 1", "0 end", "0 end", "0 start", "0 end", "0 start" }},
		{ "clearing on the start of the new entry", SP_NOTIFY_START,
			[ this ]() { spClearTrack ( this->mPlayer, 0 ); },
			{ "0 event hit", "0 complete 1", "0 end", "0 start", "0 end" }},
	};
	for ( const Case& c : cases ) {
		spSetMix ( this->mMixes, this->Clip ( "walk" ), this->Clip ( "run" ), 0.5f );
		spSetAnimation ( this->mPlayer, 0, this->Clip ( "walk" ), false );
		spAddAnimation ( this->mPlayer, 0, this->Clip ( "run" ), false, 1.0f );
		this->Heard ();
		bool reacted = false;
		// Installed after the round is set up, so that walk's own start does not trigger it. The
		// flag is raised before the reaction runs, since clearing on an end sends another end and
		// would otherwise recurse.
		this->mReaction = [ & ]( int, int type ) {
			if (( type != c.type ) || reacted ) return;
			reacted = true;
			c.react ();
		};
		for ( int step = 0; step < 3; ++step ) this->Step ( 0.5f );
		// The reaction refers to locals of this round and must be gone before they are.
		this->mReaction = nullptr;
		EXPECT_EQ ( this->Heard (), c.heard ) << c.what;
		// Ends whatever the reaction left playing, and the read after it discards those
		// notifications before the next case.
		spClearTracks ( this->mPlayer );
		this->Heard ();
	}
}
