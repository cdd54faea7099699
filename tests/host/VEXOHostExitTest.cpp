// os.exit as a game calls it: the application ends through the same
// callbacks as when its window closes, the script that called it ends at
// once, and the code is the status the process ends with.
#include "host/VEXOHostFixture.h"

#include <climits>

namespace {

// The life-cycle events a script hears, written to a file: the context is
// gone by the time the test reads them.
const char* const RECORD_EVENTS =
	"local log = io.open ( EVENTS, 'w' )\n"
	"local function note ( text ) log:write ( text, '\\n' ) log:flush () end\n"
	"VEXOSim.setListener ( VEXOSim.EVENT_PAUSE, function () note ( 'pause' ) end )\n"
	"VEXOSim.setListener ( VEXOSim.EVENT_FINALIZE, function () note ( 'finalize' ) log:close () end )\n"
	"VEXOAppIOS.setListener ( VEXOAppIOS.SESSION_END, function () note ( 'session end' ) end )\n";

} // namespace

//----------------------------------------------------------------//
// From main.lua the application ends before it becomes active; from a
// frame, an active one resigns first. A pcall around os.exit, or around
// the code that called it, goes on no further.
TEST_F ( VEXOHostFixture, OsExitEndsTheApplicationAsClosingItsWindowDoes ) {

	static const struct {
		const char*					mName;
		const char*					mScript;
		int							mFrames;
		int							mStatus;
		std::vector < std::string >	mCalls;
		const char*					mEvents;
	} cases [] = {
		{ "from main.lua", "os.exit ( 3 )\n", 0, 3, { "launch", "terminate" }, "session end\nfinalize\n" },
		{ "from a frame, through pcall",
			"VEXOCoroutine.new ():run ( function ()\n"
			"	coroutine.yield ()\n"
			"	pcall ( function () pcall ( os.exit, 4 ) note ( 'after os.exit' ) end )\n"
			"	note ( 'after pcall' )\n"
			"end )\n", 3, 4, { "launch", "active", "resign", "terminate" }, "main.lua went on\npause\nsession end\nsession end\nfinalize\n" },
		{ "with no code", "os.exit ()\n", 0, 0, { "launch", "terminate" }, "session end\nfinalize\n" },
		{ "with false", "os.exit ( false )\n", 0, 1, { "launch", "terminate" }, "session end\nfinalize\n" },
		{ "with a huge code", "os.exit ( 1e300 )\n", 0, INT_MAX, { "launch", "terminate" }, "session end\nfinalize\n" },
		{ "twice, the first code kept", "VEXOSim.setListener ( VEXOSim.EVENT_FINALIZE, function () os.exit ( 9 ) end ) os.exit ( 5 )\n", 0, 5, { "launch", "terminate" }, "session end\n" },
	};
	for ( const auto& entry : cases ) {
		SCOPED_TRACE ( entry.mName );
		std::string events = this->mScratch / "events.txt";
		this->WriteScript ( "main.lua", "EVENTS = '" + events + "'\n" + RECORD_EVENTS + entry.mScript + "note ( 'main.lua went on' )\n" );
		this->mCalls.clear ();
		ASSERT_TRUE ( this->Launch ());
		this->Pass ();
		this->Frame ( entry.mFrames );
		this->Pass ();

		EXPECT_EQ ( this->mApplication->GetState (), VEXOApplication::TERMINATED );
		EXPECT_TRUE ( this->mApplication->IsExitRequested ());
		EXPECT_EQ ( this->mApplication->GetExitStatus (), entry.mStatus );
		EXPECT_EQ ( this->mCalls, entry.mCalls );
		EXPECT_EQ ( ScratchDir::ReadFile ( events ), entry.mEvents );
	}
}

//----------------------------------------------------------------//
// The script that called os.exit ends; the frame it was called in runs
// its other scripts, and the application ends in the next pass.
TEST_F ( VEXOHostFixture, OsExitEndsOnlyTheScriptThatCalledIt ) {

	this->WriteScript ( "main.lua",
		"steps = 0\n"
		"VEXOCoroutine.new ():run ( function () coroutine.yield () os.exit ( 2 ) steps = -100 end )\n"
		"VEXOCoroutine.new ():run ( function () while true do steps = steps + 1 coroutine.yield () end end )\n"
	);
	ASSERT_TRUE ( this->Launch ());
	this->Pass ();
	this->Frame ( 2 );
	EXPECT_EQ ( this->Lua ( "steps" ), "2" );
	EXPECT_EQ ( this->mApplication->GetState (), VEXOApplication::ACTIVE );
	this->Pass ();
	EXPECT_EQ ( this->mApplication->GetState (), VEXOApplication::TERMINATED );
}

//----------------------------------------------------------------//
// os.exit in the SESSION_END listener of the resign: resigning as the game
// ends, the call returns, the listener goes on and the end's later steps
// run, each once; resigning while the game goes on (its window lost the
// focus), the listener ends there as any script calling os.exit does, and
// the end that follows calls it again. Either way the code is the status.
TEST_F ( VEXOHostFixture, OsExitInTheResignsSessionEndListenerEndsWithItsCode ) {

	const char* const EXIT_IN_SESSION_END =
		"VEXOAppIOS.setListener ( VEXOAppIOS.SESSION_END, function ()\n"
		"	note ( 'session end' )\n"
		"	os.exit ( 6 )\n"
		"	note ( 'after os.exit' )\n"
		"end )\n";
	static const struct {
		const char*		mName;
		bool			mFocusLost;		// else the application is terminated
		const char*		mEvents;
	} cases [] = {
		{ "as the game ends", false, "pause\nsession end\nafter os.exit\nsession end\nafter os.exit\nfinalize\n" },
		{ "as the window loses the focus", true, "pause\nsession end\nsession end\nafter os.exit\nfinalize\n" },
	};
	for ( const auto& entry : cases ) {
		SCOPED_TRACE ( entry.mName );
		std::string events = this->mScratch / "events.txt";
		this->WriteScript ( "main.lua", "EVENTS = '" + events + "'\n" + RECORD_EVENTS + EXIT_IN_SESSION_END );
		this->mCalls.clear ();
		ASSERT_TRUE ( this->Launch ());
		this->Pass ();
		this->Frame ( 2 );
		if ( entry.mFocusLost ) {
			VEXOSurfaceEvent focusLost;
			focusLost.mType = VEXOSurfaceEvent::FOCUS_LOST;
			this->mApplication->HandleEvent ( focusLost );
		}
		else {
			this->mApplication->Terminate ();
		}
		this->Pass ( 2 );

		EXPECT_EQ ( this->mApplication->GetState (), VEXOApplication::TERMINATED );
		EXPECT_EQ ( this->mApplication->GetExitStatus (), 6 );
		EXPECT_EQ ( this->mCalls, ( std::vector < std::string >{ "launch", "active", "resign", "terminate" }));
		EXPECT_EQ ( ScratchDir::ReadFile ( events ), entry.mEvents );
	}
}
