// Tasks on queues and task threads, their publication on the main thread,
// and what happens to tasks still in flight when their context ends.
#include "core/VEXOLuaFactoryClass.h"
#include "core/VEXOLuaFixture.h"
#include "foundation/TQDeviceTime.h"
#include "sim/VXHSim.h"
#include "foundation/ScratchDir.h"
#include "support/TestWait.h"
#include "util/VEXOMainThreadTaskSubscriber.h"
#include "util/VEXOTask.h"
#include "util/VEXOTaskQueue.h"
#include "util/VEXOTaskThread.h"
#include "util/VEXOThread.h"
#include "util/VXHUtil.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

double sNow = 0.0;

double FakeClock () {
	return sNow;
}

//----------------------------------------------------------------//
// What the test tasks did, in order, from whichever thread did it.
class TaskLog {
public:
	void Add ( const std::string& event ) {
		{
			std::lock_guard < std::mutex > lock ( this->mMutex );
			this->mEvents.push_back ( event );
		}
		this->mChanged.notify_all ();
	}

	// The events so far; the log starts over.
	std::vector < std::string > Take () {
		std::lock_guard < std::mutex > lock ( this->mMutex );
		std::vector < std::string > events;
		events.swap ( this->mEvents );
		return events;
	}

	bool WaitFor ( const std::string& event ) {
		std::unique_lock < std::mutex > lock ( this->mMutex );
		return this->mChanged.wait_for ( lock, std::chrono::seconds ( 10 ), [ & ] {
			return std::find ( this->mEvents.begin (), this->mEvents.end (), event ) != this->mEvents.end ();
		});
	}

private:
	std::mutex						mMutex;
	std::condition_variable			mChanged;
	std::vector < std::string >		mEvents;
};

//----------------------------------------------------------------//
// A gate that a task's Execute waits at until the test opens it.
class Gate {
public:
	void Open () {
		{
			std::lock_guard < std::mutex > lock ( this->mMutex );
			this->mOpen = true;
		}
		this->mChanged.notify_all ();
	}

	void Pass () {
		std::unique_lock < std::mutex > lock ( this->mMutex );
		this->mChanged.wait ( lock, [ this ] { return this->mOpen; });
	}

private:
	std::mutex					mMutex;
	std::condition_variable		mChanged;
	bool						mOpen = false;
};

//----------------------------------------------------------------//
class RecordingTask : public VEXOTask {
public:
	// The Lua class needs a default constructor; such a task logs nothing.
	RecordingTask ( TaskLog* log = nullptr, int id = 0, uint32_t priority = PRIORITY_IMMEDIATE ) :
		mLog ( log ),
		mName ( std::to_string ( id )) {
		this->SetPriority ( priority );
	}

	~RecordingTask () override {
		this->Add ( "destroy " );
	}

	void Execute () override {
		this->Add ( "execute " );
		if ( this->mHeldFile ) {
			flockfile ( this->mHeldFile );
		}
		if ( this->mGate ) {
			this->mGate->Pass ();
		}
	}

	void Publish () override {
		this->Add ( "publish " );
		sNow += this->mPublishCost;
	}

	VEXOLuaClass* GetLuaClass () override { return AffirmGlobal < VEXOLuaFactoryClass < RecordingTask > >(); }
	const char* TypeName () const override { return "RecordingTask"; }

	Gate*		mGate = nullptr;
	// A C library stream locked while the gate holds the task, as a write
	// that never comes back holds its stream.
	FILE*		mHeldFile = nullptr;
	double		mPublishCost = 0.0;

private:
	void Add ( const char* event ) {
		if ( this->mLog ) {
			this->mLog->Add ( event + this->mName );
		}
	}

	TaskLog*	mLog;
	std::string	mName;
};

typedef std::vector < std::string > Events;

//----------------------------------------------------------------//
class VEXOTaskTest : public VEXOLuaFixture {
protected:

	void SetUp () override {
		sNow = 100.0;
		TQSetDeviceClock ( &FakeClock );
		VEXOLuaFixture::SetUp ();
		VXHUtilContextInit ();
		this->mSubscriber = GetGlobal < VEXOMainThreadTaskSubscriber >();
		ASSERT_TRUE ( this->mSubscriber );
	}

	void TearDown () override {
		VEXOLuaFixture::TearDown ();
		TQSetDeviceClock ( nullptr );
	}

	void CollectGarbage () {
		lua_gc ( this->L, LUA_GCCOLLECT, 0 );
	}

	RecordingTask* Start ( VEXOTaskQueue& queue, int id, uint32_t priority = VEXOTask::PRIORITY_IMMEDIATE ) {
		RecordingTask* task = new RecordingTask ( &this->mLog, id, priority );
		EXPECT_TRUE ( task->Start ( queue, *this->mSubscriber ));
		return task;
	}

	TaskLog							mLog;
	VEXOMainThreadTaskSubscriber*	mSubscriber = nullptr;
};

} // namespace

//----------------------------------------------------------------//
// Neither the tasks nor the thread are held by anything but the machinery:
// each task pins itself and its thread until it is finished. The third task
// holds the worker, so the first two are surely handed over before the update.
TEST_F ( VEXOTaskTest, TasksRunInPushOrderAndArePublishedTogetherInTheNextUpdate ) {

	Gate gate;
	VEXOTaskThread* thread = new VEXOTaskThread ();
	this->Start ( *thread, 1 );
	this->Start ( *thread, 2 );
	RecordingTask* held = new RecordingTask ( &this->mLog, 3 );
	held->mGate = &gate;
	ASSERT_TRUE ( held->Start ( *thread, *this->mSubscriber ));
	ASSERT_TRUE ( this->mLog.WaitFor ( "execute 3" ));

	this->CollectGarbage ();
	EXPECT_EQ ( this->mLog.Take (), ( Events { "execute 1", "execute 2", "execute 3" }));

	VXHSimContextInit ();
	VXHSimUpdate ();
	EXPECT_EQ ( this->mLog.Take (), ( Events { "publish 1", "publish 2" }));

	gate.Open ();
	Events events;
	TestWait::Until ([ & ] { return !events.empty (); }, [ & ] {
		std::this_thread::sleep_for ( std::chrono::milliseconds ( 1 ));
		this->mSubscriber->Publish ();
		events = this->mLog.Take ();
	});
	EXPECT_EQ ( events, ( Events { "publish 3" }));

	// Lua collects in an order of its own.
	this->CollectGarbage ();
	Events destroyed = this->mLog.Take ();
	std::sort ( destroyed.begin (), destroyed.end ());
	EXPECT_EQ ( destroyed, ( Events { "destroy 1", "destroy 2", "destroy 3" }));
}

//----------------------------------------------------------------//
TEST_F ( VEXOTaskTest, LatentTasksWaitWhileImmediateOnesUseUpTheBudget ) {

	VEXOTaskQueue* queue = new VEXOTaskQueue ();
	queue->Retain ();

	RecordingTask* slow = this->Start ( *queue, 1 );
	slow->mPublishCost = 2.0 * VEXOTaskSubscriber::LATENCY_BUDGET;
	this->Start ( *queue, 2, VEXOTask::PRIORITY_LATENT );
	// Never published on the worker: no Lua runs off the main thread.
	this->Start ( *queue, 3, 0 );

	queue->Process ();
	EXPECT_EQ ( this->mLog.Take (), ( Events { "execute 1", "execute 2", "execute 3" }));

	this->mSubscriber->Publish ();
	EXPECT_EQ ( this->mLog.Take (), ( Events { "publish 1", "publish 3" }));
	this->mSubscriber->Publish ();
	EXPECT_EQ ( this->mLog.Take (), ( Events { "publish 2" }));
	this->mSubscriber->Publish ();
	EXPECT_EQ ( this->mLog.Take (), Events {});

	this->CollectGarbage ();
	EXPECT_EQ ( this->mLog.Take ().size (), 3u );
	queue->Release ();
}

//----------------------------------------------------------------//
TEST_F ( VEXOTaskTest, ATaskInFlightIsNotStartedAgain ) {

	VEXOTaskQueue* queue = new VEXOTaskQueue ();
	queue->Retain ();
	RecordingTask* task = this->Start ( *queue, 1 );
	EXPECT_FALSE ( task->Start ( *queue, *this->mSubscriber ));

	queue->Process ();
	this->mSubscriber->Publish ();
	EXPECT_EQ ( this->mLog.Take (), ( Events { "execute 1", "publish 1" }));
	queue->Release ();
}

//----------------------------------------------------------------//
// One task is held inside Execute while another waits behind it when the
// context ends: the worker is joined and neither task is published.
TEST_F ( VEXOTaskTest, EndingTheContextJoinsWorkersAndDropsTasksUnpublished ) {

	Gate gate;
	VEXOTaskThread* thread = new VEXOTaskThread ();
	RecordingTask* held = new RecordingTask ( &this->mLog, 1 );
	held->mGate = &gate;
	ASSERT_TRUE ( held->Start ( *thread, *this->mSubscriber ));
	// Tasks on a plain queue are never executed; they are dropped as well.
	VEXOTaskQueue* plain = new VEXOTaskQueue ();
	this->Start ( *plain, 3 );

	ASSERT_TRUE ( this->mLog.WaitFor ( "execute 1" ));
	this->Start ( *thread, 2 );
	gate.Open ();

	VXHContextDelete ( this->mContext );
	this->mContext = VXHContextCreate ();

	Events events = this->mLog.Take ();
	EXPECT_EQ ( std::count_if ( events.begin (), events.end (), []( const std::string& event ) { return event.rfind ( "publish", 0 ) == 0; }), 0 );
	for ( const char* destroyed : { "destroy 1", "destroy 2", "destroy 3" }) {
		EXPECT_NE ( std::find ( events.begin (), events.end (), destroyed ), events.end ()) << destroyed;
	}
}

//----------------------------------------------------------------//
// A task that never comes back (a read of a file that never answers) holds
// its worker as the engine ends: the end waits its deadline, says so and
// ends the process. The child is the game.
TEST_F ( VEXOTaskTest, TheEndWaitsForAStuckWorkerNoLongerThanItsDeadline ) {

	fflush ( nullptr );
	pid_t child = fork ();
	ASSERT_GE ( child, 0 );
	if ( child == 0 ) {
		Gate never;
		VEXOTaskThread* thread = new VEXOTaskThread ();
		RecordingTask* stuck = new RecordingTask ( &this->mLog, 1 );
		stuck->mGate = &never;
		stuck->mHeldFile = tmpfile ();
		if ( !stuck->Start ( *thread, *this->mSubscriber ) || !this->mLog.WaitFor ( "execute 1" )) _exit ( 20 );
		VEXOTaskThread::BoundJoins ( 0.5 );
		VXHContextDelete ( this->mContext );
		_exit ( 21 );
	}
	int status = 0;
	auto deadline = std::chrono::steady_clock::now () + std::chrono::seconds ( 10 );
	bool ended = false;
	while ( !ended && ( std::chrono::steady_clock::now () < deadline )) {
		ended = waitpid ( child, &status, WNOHANG ) == child;
		if ( !ended ) std::this_thread::sleep_for ( std::chrono::milliseconds ( 10 ));
	}
	if ( !ended ) {
		kill ( child, SIGKILL );
		waitpid ( child, &status, 0 );
	}
	EXPECT_TRUE ( ended ) << "the end waited for the worker for good";
	EXPECT_TRUE ( WIFEXITED ( status ) && ( WEXITSTATUS ( status ) == EXIT_FAILURE )) << "status " << status;
	std::string log = this->TakeLog ();
	EXPECT_NE ( log.find ( "a task still ran 0.5 s after the game asked to end" ), std::string::npos ) << log;
}

//----------------------------------------------------------------//
// A game's own files written and never closed keep their bytes when the end
// gives up on a save stuck in a write that never returns (a terminal nobody
// reads stands in for a file system whose daemon stopped): the worker holds
// its stream's lock, and every other stream is flushed around it.
TEST_F ( VEXOTaskTest, TheEndGivingUpOnAStuckSaveFlushesTheGamesOtherFiles ) {

	ScratchDir dir;
	int terminal = posix_openpt ( O_RDWR | O_NOCTTY );
	ASSERT_GE ( terminal, 0 );
	ASSERT_EQ ( grantpt ( terminal ), 0 );
	ASSERT_EQ ( unlockpt ( terminal ), 0 );
	std::string stuckPath = ptsname ( terminal );

	fflush ( nullptr );
	pid_t child = fork ();
	ASSERT_GE ( child, 0 );
	if ( child == 0 ) {
		std::string script =
			"ioFile = io.open ( '" + dir / "io.txt" + "', 'w' )\n"
			"ioFile:write ( string.rep ( 'i', 100 ))\n"
			"fileStream = VEXOFileStream.new ()\n"
			"fileStream:open ( '" + dir / "stream.txt" + "', VEXOFileStream.READ_WRITE_NEW )\n"
			"fileStream:write ( string.rep ( 's', 100 ))\n"
			"buffer = VEXODataBuffer.new ()\n"
			"buffer:setString ( string.rep ( 'x', 1048576 ))\n"
			"buffer:saveAsync ( '" + stuckPath + "', VEXOTaskThread.new (), function () end )\n";
		if ( !this->RunLua ( script.c_str ())) _exit ( 20 );
		// The save is stuck once the terminal is full.
		struct pollfd written = { terminal, POLLIN, 0 };
		if ( poll ( &written, 1, 10000 ) != 1 ) _exit ( 21 );
		std::this_thread::sleep_for ( std::chrono::milliseconds ( 200 ));
		VEXOTaskThread::BoundJoins ( 0.5 );
		VXHContextDelete ( this->mContext );
		_exit ( 22 );
	}
	int status = 0;
	waitpid ( child, &status, 0 );
	close ( terminal );
	EXPECT_TRUE ( WIFEXITED ( status ) && ( WEXITSTATUS ( status ) == EXIT_FAILURE )) << "status " << status;
	EXPECT_EQ ( ScratchDir::ReadFile ( dir / "io.txt" ), std::string ( 100, 'i' ));
	EXPECT_EQ ( ScratchDir::ReadFile ( dir / "stream.txt" ), std::string ( 100, 's' ));
	EXPECT_NE ( this->TakeLog ().find ( "a task still ran 0.5 s" ), std::string::npos );
}

//----------------------------------------------------------------//
TEST ( VEXOThread, StartingARunningThreadStartsNoSecondOne ) {

	struct Counter {
		std::atomic < int >	mStarts { 0 };
	} counter;

	VEXOThread::Func spin = []( void* data, VEXOThread& thread ) {
		static_cast < Counter* >( data )->mStarts++;
		while ( thread.IsRunning ()) {
			std::this_thread::yield ();
		}
	};

	VEXOThread thread;
	EXPECT_EQ ( thread.GetState (), ( uint32_t )VEXOThread::NEW );
	EXPECT_TRUE ( thread.Start ( spin, &counter, 0 ));
	EXPECT_TRUE ( thread.Start ( spin, &counter, 0 ));
	EXPECT_TRUE ( thread.IsRunning ());

	thread.Stop ();
	EXPECT_EQ ( thread.GetState (), ( uint32_t )VEXOThread::STOPPING );
	thread.Join ();
	EXPECT_EQ ( counter.mStarts.load (), 1 );

	// A stopped thread can be started again, with a stack of its own size.
	EXPECT_TRUE ( thread.Start ( spin, &counter, 256 * 1024 ));
	thread.Stop ();
	thread.Join ();
	EXPECT_EQ ( counter.mStarts.load (), 2 );
}
