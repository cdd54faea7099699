// The application's life cycle as the window system drives it: the order
// of the delegate's calls, the frame loop's pause and resume, opened URLs
// and the platform's deliveries.
#include "host/VEXOHostFixture.h"

namespace {

struct LifeCycleCase {
	const char*					mName;
	bool						mBeforeFirstPass;	// the events come before the launch's activation
	std::vector < Uint8 >		mWindowEvents;
	std::vector < std::string >	mCalls;		// after "launch"
};

class VEXOHostLifeCycleTest : public VEXOHostFixture, public ::testing::WithParamInterface < LifeCycleCase > {};

const Uint8 FOCUS_GAINED = SDL_WINDOWEVENT_FOCUS_GAINED;
const Uint8 FOCUS_LOST = SDL_WINDOWEVENT_FOCUS_LOST;
const Uint8 MINIMIZED = SDL_WINDOWEVENT_MINIMIZED;
const Uint8 RESTORED = SDL_WINDOWEVENT_RESTORED;
const Uint8 CLOSE = SDL_WINDOWEVENT_CLOSE;

} // namespace

//----------------------------------------------------------------//
// The application becomes active once after launching, with or without a
// focus event; minimising resigns before it enters the background and
// restoring (or focus) comes to the foreground before it becomes active; closing the
// window resigns an active application before it terminates, and nothing
// follows termination.
TEST_P ( VEXOHostLifeCycleTest, WindowEventsGiveTheDelegateCallsInOrder ) {

	const LifeCycleCase& entry = GetParam ();
	ASSERT_TRUE ( this->Launch ());
	if ( !entry.mBeforeFirstPass ) {
		this->Pass ();
	}
	for ( Uint8 windowEvent : entry.mWindowEvents ) {
		this->PushWindowEvent ( windowEvent );
	}
	this->Pass ();

	std::vector < std::string > expected = { "launch" };
	expected.insert ( expected.end (), entry.mCalls.begin (), entry.mCalls.end ());
	EXPECT_EQ ( this->mCalls, expected );
}

INSTANTIATE_TEST_SUITE_P ( Sequences, VEXOHostLifeCycleTest, ::testing::Values (
	LifeCycleCase { "NoWindowEvents", false, {}, { "active" }},
	LifeCycleCase { "FocusBeforeTheFirstPass", true, { FOCUS_GAINED }, { "active" }},
	LifeCycleCase { "ClosedBeforeTheFirstPass", true, { CLOSE }, { "terminate" }},
	LifeCycleCase { "FocusLostAndGained", false, { FOCUS_LOST, FOCUS_GAINED }, { "active", "resign", "active" }},
	LifeCycleCase { "FocusLostTwice", false, { FOCUS_LOST, FOCUS_LOST }, { "active", "resign" }},
	LifeCycleCase { "MinimizedAndRestored", false, { MINIMIZED, RESTORED }, { "active", "resign", "background", "foreground", "active" }},
	LifeCycleCase { "FocusLostThenMinimized", false, { FOCUS_LOST, MINIMIZED }, { "active", "resign", "background" }},
	LifeCycleCase { "FocusComesBackWithoutRestoring", false, { MINIMIZED, FOCUS_GAINED }, { "active", "resign", "background", "foreground", "active" }},
	LifeCycleCase { "RestoredWithoutMinimizing", false, { RESTORED }, { "active" }},
	LifeCycleCase { "Closed", false, { CLOSE }, { "active", "resign", "terminate" }},
	LifeCycleCase { "ClosedInTheBackground", false, { MINIMIZED, CLOSE }, { "active", "resign", "background", "terminate" }},
	LifeCycleCase { "NothingAfterClosing", false, { CLOSE, FOCUS_GAINED, RESTORED, CLOSE }, { "active", "resign", "terminate" }}
), []( const ::testing::TestParamInfo < LifeCycleCase >& info ) { return std::string ( info.param.mName ); });

//----------------------------------------------------------------//
// Resigning pauses the simulation and stops the frames; becoming active
// starts them and resumes it. The first activation finds nothing paused.
TEST_F ( VEXOHostFixture, ResigningStopsTheFramesAndActivationResumesThem ) {

	this->WriteScript ( "main.lua",
		"events = {}\n"
		"steps = 0\n"
		"VEXOSim.setListener ( VEXOSim.EVENT_PAUSE, function () events [ #events + 1 ] = 'pause' end )\n"
		"VEXOSim.setListener ( VEXOSim.EVENT_RESUME, function () events [ #events + 1 ] = 'resume' end )\n"
		"VEXOCoroutine.new ():run ( function () while true do steps = steps + 1 coroutine.yield () end end )\n"
	);
	ASSERT_TRUE ( this->Launch ());
	EXPECT_EQ ( this->View ()->GetDisplayLink (), nullptr );
	this->Frame ( 3 );
	EXPECT_EQ ( this->Lua ( "steps" ), "3" );

	this->PushWindowEvent ( FOCUS_LOST );
	EXPECT_EQ ( this->View ()->GetDisplayLink (), nullptr );
	this->Frame ( 3 );
	EXPECT_EQ ( this->Lua ( "steps" ), "3" );
	EXPECT_EQ ( this->View ()->GetFrameCount (), 3u );

	this->PushWindowEvent ( FOCUS_GAINED );
	this->Frame ( 3 );
	EXPECT_EQ ( this->View ()->GetFrameCount (), 6u );
	EXPECT_EQ ( this->Lua ( "table.concat ( events, ' ' )" ), "pause resume" );

	// Twice either way is harmless: a stopped loop stays stopped, a running
	// simulation is not resumed again.
	this->View ()->pause ( true );
	this->View ()->pause ( true );
	EXPECT_EQ ( this->View ()->GetDisplayLink (), nullptr );
	this->View ()->pause ( false );
	this->View ()->pause ( false );
	EXPECT_NE ( this->View ()->GetDisplayLink (), nullptr );
	EXPECT_EQ ( this->Lua ( "table.concat ( events, ' ' )" ), "pause resume pause pause resume" );
}

//----------------------------------------------------------------//
// Headless, the simulation measures time by the frames the display link
// fires, not by the device clock: frames with no time between them each
// take a step, and a second passing between two frames takes only one.
TEST_F ( VEXOHostFixture, HeadlessFramesTakeOneStepEachWhateverTheClock ) {

	this->WriteScript ( "main.lua",
		"steps = 0\n"
		"VEXOCoroutine.new ():run ( function () while true do steps = steps + 1 coroutine.yield () end end )\n"
	);
	ASSERT_TRUE ( this->Launch ());
	this->Pass ();
	VEXODisplayLink* link = this->View ()->GetDisplayLink ();
	ASSERT_NE ( link, nullptr );
	for ( int i = 0; i < 5; ++i ) {
		link->Fire ();
	}
	EXPECT_EQ ( this->Lua ( "steps" ), "5" );

	sTime += 1.0;
	link->Fire ();
	EXPECT_EQ ( this->Lua ( "steps" ), "6" );
}

//----------------------------------------------------------------//
// A listener that clears itself and collects garbage while the host
// pauses, and one that ends the frames' coroutine during a frame, leave
// the loop in order.
TEST_F ( VEXOHostFixture, ListenersThatUndoThemselvesDuringPauseAndFrames ) {

	this->WriteScript ( "main.lua",
		"heard = 0\n"
		"VEXOSim.setListener ( VEXOSim.EVENT_PAUSE, function ()\n"
		"	heard = heard + 1\n"
		"	VEXOSim.setListener ( VEXOSim.EVENT_PAUSE, nil )\n"
		"	collectgarbage ( 'collect' )\n"
		"end )\n"
		"runner = VEXOCoroutine.new ()\n"
		"runner:run ( function () while true do runner:stop () runner = nil collectgarbage ( 'collect' ) coroutine.yield () end end )\n"
	);
	ASSERT_TRUE ( this->Launch ());
	this->Frame ( 3 );
	this->PushWindowEvent ( FOCUS_LOST );
	this->PushWindowEvent ( FOCUS_GAINED );
	this->PushWindowEvent ( FOCUS_LOST );
	EXPECT_EQ ( this->Lua ( "heard" ), "1" );
	EXPECT_EQ ( this->Lua ( "runner" ), "nil" );
}

//----------------------------------------------------------------//
// A URL the application is launched with arrives before it becomes active,
// with its sender; every URL is answered as opened, handled or not.
TEST_F ( VEXOHostFixture, OpenedURLsReachTheDelegateWithTheirSender ) {

	VEXOLaunchOptions options;
	options.mURL = "vexo-test://login?state=42";
	options.mSourceApplication = "org.example.browser";
	ASSERT_TRUE ( this->Launch ( options ));
	this->Pass ();

	this->mApplication->DeliverURL ( "unhandled://nothing", "" );
	EXPECT_EQ ( this->mCalls.size (), 3u );
	this->Pass ();
	EXPECT_EQ ( this->mCalls, std::vector < std::string >({
		"launch",
		"url vexo-test://login?state=42 from 'org.example.browser' opened",
		"active",
		"url unhandled://nothing from '' opened",
	}));
}

//----------------------------------------------------------------//
// What the platform hands over waits for the next pass of the run loop,
// and comes in the order it was handed over; nothing reaches a terminated
// application.
TEST_F ( VEXOHostFixture, PlatformDeliveriesArriveInTheNextPass ) {

	ASSERT_TRUE ( this->Launch ());
	this->Pass ();
	this->mApplication->DeliverRemoteRegistrationFailure ( VEXOPlatformValue::Error ( "no push service" ));
	this->mApplication->DeliverRemoteRegistration ( VEXOPlatformValue::Data ( std::string ( "\x01\xab", 2 )));
	VEXOPlatformValue payload = VEXOPlatformValue::Dictionary ();
	payload.Set ( VEXOPlatformValue::String ( "alert" ), VEXOPlatformValue::String ( "hello" ));
	this->mApplication->DeliverRemoteNotification ( payload );
	EXPECT_EQ ( this->mCalls, std::vector < std::string >({ "launch", "active" }));

	this->Pass ();
	EXPECT_EQ ( this->mCalls, std::vector < std::string >({ "launch", "active", "registration failed", "registered", "notification" }));

	this->mApplication->DeliverRemoteNotification ( payload );
	this->mApplication->Terminate ();
	this->Pass ();
	EXPECT_EQ ( this->mCalls.back (), "terminate" );
}
