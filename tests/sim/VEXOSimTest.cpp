// The simulation loop: steps taken per frame under each loop-flag preset,
// timer-error snapping, pause and resume, the frame-rate ring, memory
// figures and the class functions' defaults.
#include "VXHSimFixture.h"

#include <cmath>
#include <string>

namespace {

// Step lengths that are exact in binary keep the gap arithmetic exact.
const double STEP = 1.0 / 64.0;

// Drives the simulation with a clock under the tests' control and checks how many steps each frame
// takes and how long they are. A StepRecorder started in SetUp collects the length of every step,
// so a test clears it, runs frames of chosen device time and compares what was recorded. Time that
// a frame does not use stays behind as a gap, so tests that need a clean start ask for a clock
// reset and spend one frame on it before they measure. Further tests cover listeners, the frame
// rate, memory figures and the script functions.
struct LoopCase {
	const char*		mName;
	uint32_t		mFlags;
	uint32_t		mMultiplier;
	double			mElapsedSteps;		// device time of the frame, in steps
	size_t			mExpectedSteps;
	double			mExpectedLength;	// of each step, in steps
	double			mExpectedSimSteps;	// simulation time added, in steps
};

} // namespace

class VEXOSimTest : public VXHSimFixture {
protected:

	// The step length must be set before the first frame, and the recorder must be running by
	// then, so that each test starts with the clock reset already done.
	void SetUp () override {
		VXHSimFixture::SetUp ();
		this->mSim->SetStep ( STEP );
		this->mRecorder = new StepRecorder ();
		// The fixture holds its own reference, so the recorder stays valid until TearDown even if
		// a test stops it or deletes the Lua context.
		this->mRecorder->Retain ();
		this->mRecorder->Start ();
		// The first frame resets the clock with one step of length 0.
		this->Frame ( 0.5 );
		// Drops the empty step of the reset frame, so tests count only their own.
		this->mRecorder->mSteps.clear ();
	}

	// The fixture's reference is given up before the base class takes down its part of the set-up.
	void TearDown () override {
		this->mRecorder->Release ();
		VXHSimFixture::TearDown ();
	}

	StepRecorder*	mRecorder = nullptr;
};

//----------------------------------------------------------------//
TEST_F ( VEXOSimTest, FirstFrameResetsTheClockWithOneEmptyStep ) {

	// Created without Retain, so it is deleted directly and not released. It has seen no frame and
	// is therefore still RESUMING.
	VEXOSim* sim = new VEXOSim ();
	EXPECT_EQ ( sim->GetState (), ( uint32_t )VEXOSim::RESUMING );
	delete sim;

	// SetUp's frame has moved this one to RUNNING, and its half second of device time did not
	// count as simulation time.
	EXPECT_EQ ( this->mSim->GetState (), ( uint32_t )VEXOSim::RUNNING );
	EXPECT_EQ ( this->mSim->GetSimTime (), 0.0 );
}

//----------------------------------------------------------------//
TEST_F ( VEXOSimTest, StepsPerFrameFollowTheLoopFlags ) {

	// The default takes whole steps out of the gap, so 3.6 gives 3, but 12.8 counts as a long
	// delay and gives a single step. Boost merges a gap of 4 into one step four times as long,
	// while a gap of 3 is still taken as three. The fixed preset ignores the time passed and runs
	// one batch, whose size is the multiplier.
	const uint32_t DEFAULT = VEXOSim::LOOP_FLAGS_DEFAULT;
	const LoopCase cases [] = {
		{ "default, one step",				DEFAULT,	1,	1.0,	1,	1.0,	1.0 },
		{ "default, gap left over",			DEFAULT,	1,	3.6,	3,	1.0,	3.0 },
		{ "default, long delay",			DEFAULT,	1,	12.8,	1,	1.0,	1.0 },
		{ "default, less than a step",		DEFAULT,	1,	0.5,	0,	1.0,	0.0 },
		{ "default, multiplier 2",			DEFAULT,	2,	4.0,	4,	1.0,	4.0 },
		{ "default, multiplier 0",			DEFAULT,	0,	3.0,	0,	1.0,	0.0 },
		{ "boost",		DEFAULT | VEXOSim::SIM_LOOP_ALLOW_BOOST,	1,	4.0,	1,	4.0,	4.0 },
		{ "boost below threshold",	DEFAULT | VEXOSim::SIM_LOOP_ALLOW_BOOST,	1,	3.0,	3,	1.0,	3.0 },
		{ "fixed, no time passed",	VEXOSim::LOOP_FLAGS_FIXED,	1,	0.0,	1,	1.0,	1.0 },
		{ "fixed, much time passed",	VEXOSim::LOOP_FLAGS_FIXED,	1,	7.0,	1,	1.0,	1.0 },
		{ "fixed, multiplier 3",		VEXOSim::LOOP_FLAGS_FIXED,	3,	0.0,	3,	1.0,	3.0 },
		{ "multistep",	VEXOSim::LOOP_FLAGS_MULTISTEP,	1,	5.5,	5,	1.0,	5.0 },
		{ "no spin: one batch",		VEXOSim::SIM_LOOP_LONG_DELAY,	1,	3.0,	1,	1.0,	1.0 },
	};

	for ( const LoopCase& loopCase : cases ) {
		SCOPED_TRACE ( loopCase.mName );
		// These flags must replace those of the row before: with the default's flags still set,
		// the last row would take 3 steps instead of 1. The reset drops the gap of earlier rows,
		// such as the 0.6 left by 3.6, and applies to one frame only.
		this->mSim->SetLoopFlags ( loopCase.mFlags | VEXOSim::SIM_LOOP_RESET_CLOCK );
		this->mSim->SetStepMultiplier ( loopCase.mMultiplier );
		// Uses up the reset, so that the next frame measures only its own time.
		this->Frame ( 0.0 );
		this->mRecorder->mSteps.clear ();

		// Read after the reset frame, so the difference covers the measured frame alone.
		double simTime = this->mSim->GetSimTime ();
		this->Frame ( loopCase.mElapsedSteps * STEP );

		// A wrong count ends the whole test here, as the lengths below would mean little.
		ASSERT_EQ ( this->mRecorder->mSteps.size (), loopCase.mExpectedSteps );
		for ( float step : this->mRecorder->mSteps ) {
			// The recorder keeps floats, so the expected length is narrowed to match.
			EXPECT_FLOAT_EQ ( step, ( float )( loopCase.mExpectedLength * STEP ));
		}
		EXPECT_DOUBLE_EQ ( this->mSim->GetSimTime () - simTime, loopCase.mExpectedSimSteps * STEP );
	}
}

//----------------------------------------------------------------//
// The gap a frame leaves is made up by later frames, unless a long delay
// dropped it.
TEST_F ( VEXOSimTest, GapCarriesOverToLaterFrames ) {

	// 3.6 gives 3 steps and leaves 0.6; with 0.5 more the gap is 1.1, which gives the fourth step
	// and leaves 0.1.
	this->Frame ( 3.6 * STEP );
	this->Frame ( 0.5 * STEP );
	EXPECT_EQ ( this->mRecorder->mSteps.size (), 4u );

	this->mRecorder->mSteps.clear ();
	// The gap of 12.1 is a long delay: one step is taken and the rest is dropped, so the 0.5 that
	// follows is not enough for another.
	this->Frame ( 12.0 * STEP );
	this->Frame ( 0.5 * STEP );
	EXPECT_EQ ( this->mRecorder->mSteps.size (), 1u ) << "the long delay dropped the rest of its gap";
}

//----------------------------------------------------------------//
// A clock the host moves on by exactly one sixtieth per frame, as headless
// runs do, gives one step of a sixtieth in every frame, although the sums
// of sixtieths round; the device clock is not read meanwhile.
TEST_F ( VEXOSimTest, FramesOfOneStepOnTheirOwnClockTakeOneStepEach ) {

	// Static so that the lambda can read it without a capture and still convert to a plain
	// function pointer.
	static uint64_t frames;
	// A static keeps its value when the test is repeated in the same process, so it is set back by
	// hand.
	frames = 0;
	this->mSim->SetStep ( 1.0 / 60.0 );
	this->mSim->SetClock ([]() { return ( double )frames / 60.0; });
	this->mRecorder->mSteps.clear ();
	for ( int frame = 0; frame < 10000; ++frame ) {
		++frames;
		// Moves the device clock by 0 to 3 seconds per frame; any use of it would upset the step
		// count.
		sClockTime += ( frame % 7 ) * 0.5;
		VXHSimUpdate ();
	}
	EXPECT_EQ ( this->mRecorder->mSteps.size (), 10000u );

	// Null returns to the device clock, which has moved on by 14997 seconds in the loop. None of
	// that may show up as a gap, so the next frame gives just its own two steps.
	this->mSim->SetClock ( nullptr );
	this->mRecorder->mSteps.clear ();
	this->Frame ( 2.0 / 60.0 );
	EXPECT_EQ ( this->mRecorder->mSteps.size (), 2u ) << "back on device time";
}

//----------------------------------------------------------------//
TEST_F ( VEXOSimTest, TimerErrorSnapsElapsedTimeToWholeSteps ) {

	// With an error of 0.1, 1.95 becomes 2 and 0.9 becomes 1; with 0.0 the fraction is not rounded
	// up, which leaves 1 and 0.
	struct SnapCase {
		double		mError;
		double		mElapsedSteps;
		size_t		mSteps;
	};
	const SnapCase cases [] = {
		{ 0.1,	1.95,	2 },
		{ 0.0,	1.95,	1 },
		{ 0.1,	0.9,	1 },
		{ 0.0,	0.9,	0 },
		{ 0.1,	1.05,	1 },
	};

	for ( const SnapCase& snapCase : cases ) {
		SCOPED_TRACE ( snapCase.mElapsedSteps );
		this->mSim->SetTimerError ( snapCase.mError );
		// Without the reset, the 0.95 left over by the second row would add a step to the third.
		this->mSim->SetLoopFlags ( VEXOSim::LOOP_FLAGS_DEFAULT | VEXOSim::SIM_LOOP_RESET_CLOCK );
		this->Frame ( 0.0 );
		this->mRecorder->mSteps.clear ();
		this->Frame ( snapCase.mElapsedSteps * STEP );
		EXPECT_EQ ( this->mRecorder->mSteps.size (), snapCase.mSteps );
	}

	// 1.05 steps snapped to 1 left no gap: 0.95 steps more is not a step.
	this->mRecorder->mSteps.clear ();
	// Snapping has to be off here, or 0.95 would itself be rounded up to a step. Had the extra
	// 0.05 been carried over, it would now make 1.0 and give one.
	this->mSim->SetTimerError ( 0.0 );
	this->Frame ( 0.95 * STEP );
	EXPECT_EQ ( this->mRecorder->mSteps.size (), 0u );
}

//----------------------------------------------------------------//
TEST_F ( VEXOSimTest, PauseStopsSteppingAndResumeRestartsTheClock ) {

	// One listener is set with a dot and the other with a colon; both ways of calling must work.
	this->ExpectLua (
		"events = {}\n"
		"VEXOSim.setListener ( VEXOSim.EVENT_PAUSE, function () events [ #events + 1 ] = 'pause' end )\n"
		"VEXOSim:setListener ( VEXOSim.EVENT_RESUME, function () events [ #events + 1 ] = 'resume' end )\n"
	);

	// The simulation is running, so this call changes nothing and sends no event.
	VXHSimPause ( false );
	VXHSimPause ( true );
	// Pausing twice does send a second pause event, as the list at the end shows, while the
	// repeated resume below sends only one.
	VXHSimPause ( true );
	double simTime = this->mSim->GetSimTime ();
	// Neither frame may step or add simulation time, however much device time passes.
	this->Frame ( 10.0 * STEP );
	this->Frame ( 3.0 * STEP );
	EXPECT_TRUE ( this->mRecorder->mSteps.empty ());
	EXPECT_EQ ( this->mSim->GetSimTime (), simTime );

	this->ExpectLua ( "VEXOSim.pauseTimer ( false ) VEXOSim.pauseTimer ( false )" );
	this->Frame ( 1.0 * STEP );
	ASSERT_EQ ( this->mRecorder->mSteps.size (), 1u ) << "only the reset step: the paused time is gone";
	// Resuming works like a first frame: the clock is reset with one step of length 0, so not even
	// this frame's own time counts.
	EXPECT_EQ ( this->mRecorder->mSteps [ 0 ], 0.0f );

	this->ExpectLua (
		"expectEq ( table.concat ( events, ' ' ), 'pause pause resume' )\n"
		"expectEq ( VEXOSim.getListener ( VEXOSim.EVENT_PAUSE ) ~= nil, true )\n"
	);
}

//----------------------------------------------------------------//
TEST_F ( VEXOSimTest, ListenerErrorsDoNotStopTheLoop ) {

	this->ExpectLua ( "VEXOSim.setListener ( VEXOSim.EVENT_PAUSE, function () error ( 'listener failed' ) end )" );
	// Clears earlier output, so the search below sees only what Pause logs.
	this->TakeLog ();
	this->mSim->Pause ();
	std::string output = this->TakeLog ();
	// The state must be PAUSED although the listener raised an error on the way.
	EXPECT_EQ ( this->mSim->GetState (), ( uint32_t )VEXOSim::PAUSED );
	EXPECT_NE ( output.find ( "listener failed" ), std::string::npos );
}

//----------------------------------------------------------------//
TEST_F ( VEXOSimTest, FinalizeEventRunsWhileTheContextIsDeleted ) {

	this->ExpectLua ( "VEXOSim.setListener ( VEXOSim.EVENT_FINALIZE, function () print ( 'finalized' ) io.stdout:flush () end )" );
	// Capturing starts just before the delete, so an exact match shows that the listener ran once
	// and during the delete.
	testing::internal::CaptureStdout ();
	VXHContextDelete ( this->mContext );
	EXPECT_EQ ( testing::internal::GetCapturedStdout (), "finalized\n" );
	// A new context takes the deleted one's place for TearDown. The log manager belonged to the
	// old context, so its pointer is fetched again and the log file reopened.
	this->mContext = VXHContextCreate ();
	this->mLogMgr = GetGlobal < VEXOLogMgr >();
	this->mLogMgr->OpenFile ( this->mLogPath.c_str ());
}

//----------------------------------------------------------------//
// 30 slots, unwritten ones counting as 0; frames with no time passed are
// not sampled.
TEST_F ( VEXOSimTest, FrameRateIsTheMeanOfThirtySamples ) {

	// A simulation of its own gives an empty ring, with no samples from SetUp's frame. Retain is
	// paired with the Release at the end.
	VEXOSim* sim = new VEXOSim ();
	sim->Retain ();
	// Three frames of 0.1 seconds give samples of 10; spread over 30 slots that is 30 / 30 = 1.
	for ( int frame = 1; frame <= 3; ++frame ) {
		sClockTime += 0.1;
		sim->Update ();
	}
	EXPECT_FLOAT_EQ ( sim->GetFrameRate (), 1.0f );
	// The clock has not moved, so a sample here would divide by zero; the mean stays as it was.
	sim->Update ();
	EXPECT_FLOAT_EQ ( sim->GetFrameRate (), 1.0f );

	// 40 frames are more than the 30 slots, so every earlier sample is overwritten and the mean is
	// 20 exactly.
	for ( int frame = 0; frame < 40; ++frame ) {
		sClockTime += 0.05;
		sim->Update ();
	}
	EXPECT_FLOAT_EQ ( sim->GetFrameRate (), 20.0f );
	sim->Release ();
}

//----------------------------------------------------------------//
TEST_F ( VEXOSimTest, MemoryUsageComesInTheUnitAsked ) {

	// Full unit names and short forms scale alike, and 'B' or a number gives plain bytes. The
	// process and the Lua heap can change between two calls, so sizes are compared with a margin:
	// 1 percent for the virtual size, 65536 bytes for Lua.
	this->ExpectLua (
		"local bytes = VEXOSim.getMemoryUsage ()\n"
		"expectEq ( bytes.texture, 0, 'texture' )\n"
		"expectEq ( bytes.total, bytes.lua + bytes.texture, 'total' )\n"
		"expectEq ( bytes.lua > 10000, true, 'lua bytes' )\n"
		"expectEq ( bytes._luagc_count >= 0 and bytes._luagc_count < 1024, true, 'collector remainder' )\n"
		"expectEq ( bytes._sys_rss > 0 and bytes._sys_vs >= bytes._sys_rss, true, 'process sizes' )\n"
		"for _, case in ipairs { { 'KB', 1024 }, { 'kilo', 1024 }, { 'MB', 1048576 }, { 'm', 1048576 }, { 'B', 1 }, { 5, 1 } } do\n"
		"	local usage = VEXOSim.getMemoryUsage ( case [ 1 ])\n"
		"	local scaled = usage._sys_vs * case [ 2 ]\n"
		"	expectEq ( math.abs ( scaled - bytes._sys_vs ) < 0.01 * bytes._sys_vs, true, tostring ( case [ 1 ]) .. ' virtual size' )\n"
		"	expectEq ( math.abs ( usage.lua * case [ 2 ] - bytes.lua ) < 65536, true, tostring ( case [ 1 ]) .. ' lua' )\n"
		"end\n"
	);
}

//----------------------------------------------------------------//
TEST_F ( VEXOSimTest, ClassFunctionsTakeTheirDefaults ) {

	// Zero, a negative number, a string, NaN and infinity all leave the step at 1 / 30. In scripts
	// setLoopFlags adds to the mask: 36 is 32 + 4, boost adds 2 to make 38, and clearing 32 leaves
	// 6. Without an argument, clearLoopFlags removes everything.
	this->ExpectLua (
		"VEXOSim.setStep ( 1 / 30 )\n"
		"for _, bad in ipairs { 0, -1, 'fast', 0 / 0, 1 / 0 } do\n"
		"	VEXOSim.setStep ( bad )\n"
		"	expectEq ( VEXOSim.getStep (), 1 / 30, 'after setStep ' .. tostring ( bad ))\n"
		"end\n"
		"VEXOSim.setStep ()\n"
		"expectEq ( VEXOSim.getStep (), 1 / 60, 'default step' )\n"
		"expectEq ( VEXOSim.framesToTime ( 60 ), 1, 'framesToTime' )\n"
		"expectEq ( VEXOSim.timeToFrames ( 0.5 ), 30, 'timeToFrames' )\n"
		"expectEq ( select ( '#', VEXOSim.framesToTime ( 'sixty' )), 0, 'framesToTime with a string' )\n"
		"expectEq ( VEXOSim.getLoopFlags (), VEXOSim.LOOP_FLAGS_DEFAULT, 'initial flags' )\n"
		"VEXOSim.setLoopFlags ()\n"
		"expectEq ( VEXOSim.getLoopFlags (), 36, 'setLoopFlags without a mask' )\n"
		"VEXOSim.setLoopFlags ( VEXOSim.SIM_LOOP_ALLOW_BOOST )\n"
		"expectEq ( VEXOSim.getLoopFlags (), 38, 'boost added' )\n"
		"VEXOSim.clearLoopFlags ( 32 )\n"
		"expectEq ( VEXOSim.getLoopFlags (), 6, 'long delay cleared' )\n"
		"VEXOSim.clearLoopFlags ()\n"
		"expectEq ( VEXOSim.getLoopFlags (), 0, 'every flag cleared' )\n"
		"expectEq ( VEXOSim.LOOP_FLAGS_FIXED, 25 ) expectEq ( VEXOSim.LOOP_FLAGS_MULTISTEP, 20 ) expectEq ( VEXOSim.LOOP_FLAGS_SOAK, 160 )\n"
		"expectEq ( VEXOSim.getElapsedFrames (), VEXOSim.getElapsedTime () * 60, 'elapsed frames' )\n"
		"expectEq ( select ( '#', VEXOSim.openWindow ( 'title', 320, 480 )), 0, 'openWindow' )\n"
		"expectEq ( type ( VEXOSim.getLuaObjectCount ()), 'number', 'object count' )\n"
	);
	// A string passed for a number is logged and does not raise an error, so the script above runs
	// to its end.
	EXPECT_NE ( this->TakeLog ().find ( "Param type mismatch" ), std::string::npos );

	// The frame rate and the device time as scripts see them.
	this->ExpectLua ( "expectEq ( VEXOSim.getDeviceTime (), 1000.5, 'device time' )" );
}

//----------------------------------------------------------------//
// Billions of steps in one batch would never let the frame end.
TEST_F ( VEXOSimTest, AHugeStepMultiplierIsCappedWithALog ) {

	// With the fixed flags a frame runs a single batch, so the number of steps shows the
	// multiplier in use.
	this->mSim->SetLoopFlags ( VEXOSim::LOOP_FLAGS_FIXED | VEXOSim::SIM_LOOP_RESET_CLOCK );
	// 1e12 does not fit in 32 bits, so the limit has to be applied before the number is narrowed;
	// narrowing first could leave an arbitrary count.
	this->ExpectLua ( "VEXOSim.setStepMultiplier ( 1e12 )" );
	this->Frame ( 0.0 );
	// Drops the steps of the reset frame, so that only one batch is counted.
	this->mRecorder->mSteps.clear ();
	this->Frame ( STEP );
	EXPECT_EQ ( this->mRecorder->mSteps.size (), ( size_t )VEXOSim::MAX_STEP_MULTIPLIER );
	EXPECT_NE ( this->TakeLog ().find ( "capped" ), std::string::npos );
}
