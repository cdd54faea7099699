// The main thread's run loop and the display link on it: the order tasks
// run in, delays on a clock the test moves, posts from other threads,
// readable descriptors, cancelling, and refreshes that stop or destroy
// their own link.
#include "platform/VEXODisplayLink.h"
#include "platform/VEXORunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

double sTime = 0.0;
double TestClock () { return sTime; }

class VEXORunLoopTest : public ::testing::Test {
protected:
	void SetUp () override {
		sTime = 0.0;
		this->mRunLoop.SetClock ( TestClock );
	}

	VEXORunLoop		mRunLoop;
	std::string		mLog;
};

} // namespace

//----------------------------------------------------------------//
// Tasks run in the order posted; what a task posts waits for the next pass.
TEST_F ( VEXORunLoopTest, TasksPostedDuringAPassWaitForTheNext ) {

	this->mRunLoop.Post ([ this ]() {
		this->mLog += "a";
		this->mRunLoop.Post ([ this ]() { this->mLog += "c"; });
	});
	this->mRunLoop.Post ([ this ]() { this->mLog += "b"; });

	this->mRunLoop.RunPass ( 0.0 );
	EXPECT_EQ ( this->mLog, "ab" );
	this->mRunLoop.RunPass ( 0.0 );
	EXPECT_EQ ( this->mLog, "abc" );
}

//----------------------------------------------------------------//
TEST_F ( VEXORunLoopTest, DelayedTasksRunOnceTheirTimeHasCome ) {

	this->mRunLoop.Post ([ this ]() { this->mLog += "late"; }, 0.5 );
	this->mRunLoop.Post ([ this ]() { this->mLog += "now "; });
	this->mRunLoop.RunPass ( 0.0 );
	EXPECT_EQ ( this->mLog, "now " );

	sTime = 0.49;
	this->mRunLoop.RunPass ( 0.0 );
	EXPECT_EQ ( this->mLog, "now " );
	sTime = 0.5;
	this->mRunLoop.RunPass ( 0.0 );
	EXPECT_EQ ( this->mLog, "now late" );
}

//----------------------------------------------------------------//
// A pass with nothing to do waits; a post from another thread wakes it.
TEST_F ( VEXORunLoopTest, PostsFromOtherThreadsWakeAWaitingPass ) {

	this->mRunLoop.SetClock ( nullptr );
	std::atomic < bool > ran { false };
	std::thread poster ([ this, &ran ]() {
		usleep ( 20000 );
		this->mRunLoop.Post ([ &ran ]() { ran = true; });
	});
	for ( int pass = 0; pass < 100 && !ran; ++pass ) {
		this->mRunLoop.RunPass ( 5.0 );
	}
	poster.join ();
	EXPECT_TRUE ( ran );
}

//----------------------------------------------------------------//
// Cancelled tasks, an owner's tasks, observers and sources do not run
// again, also when cancelled in the middle of the pass that would run them.
TEST_F ( VEXORunLoopTest, CancelledWorkDoesNotRun ) {

	int fds [ 2 ];
	ASSERT_EQ ( pipe ( fds ), 0 );
	ASSERT_EQ ( write ( fds [ 1 ], "x", 1 ), 1 );

	int owner = 0;
	VEXORunLoop::ID source = VEXORunLoop::NO_ID;
	VEXORunLoop::ID second = VEXORunLoop::NO_ID;
	VEXORunLoop::ID observer = this->mRunLoop.AddObserver ([ this, &source ]() {
		this->mLog += "observer ";
		this->mRunLoop.Cancel ( source );
	});
	source = this->mRunLoop.AddSource ( fds [ 0 ], [ this ]() { this->mLog += "source "; });
	this->mRunLoop.Post ([ this, &second ]() {
		this->mLog += "first ";
		this->mRunLoop.Cancel ( second );
	});
	second = this->mRunLoop.Post ([ this ]() { this->mLog += "second "; });
	this->mRunLoop.Post ([ this ]() { this->mLog += "owned "; }, 0.0, &owner );
	this->mRunLoop.CancelOwner ( &owner );

	this->mRunLoop.RunPass ( 0.0 );
	EXPECT_EQ ( this->mLog, "observer first " );

	this->mRunLoop.Cancel ( observer );
	this->mRunLoop.RunPass ( 0.0 );
	EXPECT_EQ ( this->mLog, "observer first " );
	close ( fds [ 0 ]);
	close ( fds [ 1 ]);
}

//----------------------------------------------------------------//
TEST_F ( VEXORunLoopTest, ReadableSourcesRunInThePassThatFindsThem ) {

	int fds [ 2 ];
	ASSERT_EQ ( pipe ( fds ), 0 );
	char byte;
	this->mRunLoop.AddSource ( fds [ 0 ], [ this, &fds, &byte ]() {
		this->mLog += "readable ";
		ASSERT_EQ ( read ( fds [ 0 ], &byte, 1 ), 1 );
	});
	this->mRunLoop.RunPass ( 0.0 );
	EXPECT_EQ ( this->mLog, "" );
	ASSERT_EQ ( write ( fds [ 1 ], "x", 1 ), 1 );
	this->mRunLoop.RunPass ( 0.0 );
	EXPECT_EQ ( this->mLog, "readable " );
	close ( fds [ 0 ]);
	close ( fds [ 1 ]);
}

//----------------------------------------------------------------//
// Refreshes come at the interval. After a late one the next comes at once,
// and the schedule starts over from there instead of hurrying to catch up.
TEST_F ( VEXORunLoopTest, DisplayLinkFiresAtItsInterval ) {

	VEXODisplayLink link ( this->mRunLoop, 0.25 );
	int frames = 0;
	link.Start ([ &frames ]() { ++frames; }, 2 );

	struct { double mTime; int mFrames; } steps [] = {
		{ 0.25, 0 }, { 0.5, 1 }, { 0.75, 1 }, { 1.0, 2 },
		{ 3.0, 3 }, { 3.0, 4 }, { 3.25, 4 }, { 3.5, 5 }, { 3.75, 5 },
	};
	for ( const auto& step : steps ) {
		sTime = step.mTime;
		this->mRunLoop.RunPass ( 0.0 );
		EXPECT_EQ ( frames, step.mFrames ) << "at " << step.mTime;
	}
	link.Stop ();
	sTime = 10.0;
	this->mRunLoop.RunPass ( 0.0 );
	EXPECT_EQ ( frames, 5 );
}

//----------------------------------------------------------------//
// Interval 0: every pass; manual: only when fired, and only while running.
TEST_F ( VEXORunLoopTest, DisplayLinkEveryPassOrByHand ) {

	VEXODisplayLink everyPass ( this->mRunLoop, 0.0 );
	VEXODisplayLink manual ( this->mRunLoop, VEXODisplayLink::MANUAL );
	int fast = 0;
	int byHand = 0;
	everyPass.Start ([ &fast ]() { ++fast; }, 1 );
	manual.Start ([ &byHand ]() { ++byHand; }, 1 );

	for ( int pass = 0; pass < 5; ++pass ) {
		this->mRunLoop.RunPass ( 0.0 );
	}
	EXPECT_EQ ( fast, 5 );
	EXPECT_EQ ( byHand, 0 );
	manual.Fire ();
	manual.Stop ();
	manual.Fire ();
	EXPECT_EQ ( byHand, 1 );
}

//----------------------------------------------------------------//
// The target may stop its link or destroy it while it runs.
TEST_F ( VEXORunLoopTest, ARefreshMayStopOrDestroyItsOwnLink ) {

	std::unique_ptr < VEXODisplayLink > link ( new VEXODisplayLink ( this->mRunLoop, 0.0 ));
	int frames = 0;
	link->Start ([ &link, &frames ]() {
		if ( ++frames == 2 ) link.reset ();
	}, 1 );
	for ( int pass = 0; pass < 4; ++pass ) {
		this->mRunLoop.RunPass ( 0.0 );
	}
	EXPECT_EQ ( frames, 2 );
	EXPECT_EQ ( link, nullptr );
}
