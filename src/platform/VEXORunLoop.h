// VEXORunLoop: the main thread's run loop. Every platform callback reaches
// the engine through it: other threads post tasks, the main thread posts
// work for later (so a callback never runs inside the call that asked for
// it), file descriptors wake it when readable, and observers run once per
// pass (the window's event pump, for one). A pass waits for the first of
// these, handles what is ready and returns.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class VEXORunLoop {
public:

	typedef std::function < void ()> Task;
	typedef uint32_t ID;
	// Seconds, from any fixed point; monotonic.
	typedef double ( *Clock )();

	static const ID NO_ID = 0;

	//----------------------------------------------------------------//
					VEXORunLoop			();
					~VEXORunLoop		();

	VEXORunLoop ( const VEXORunLoop& ) = delete;
	VEXORunLoop& operator= ( const VEXORunLoop& ) = delete;

	// Main thread: calls observer at the start of every pass.
	ID				AddObserver			( Task observer );
	// Main thread: calls onReadable in the pass that finds fd readable.
	ID				AddSource			( int fd, Task onReadable );
	// Main thread: the task, observer or source does not run again.
	void			Cancel				( ID id );
	// Main thread: no task posted for the owner runs, as when it goes away.
	void			CancelOwner			( const void* owner );
	double			GetTime				() const { return this->mClock (); }
	bool			IsStopped			() const { return this->mStopped; }
	// Any thread: runs the task on the main thread in the first pass that
	// starts at least delay seconds from now, after the tasks posted before
	// it. An owner can cancel every task it posted at once.
	ID				Post				( Task task, double delay = 0.0, const void* owner = nullptr );
	// Passes until Stop.
	void			Run					();
	// One pass: waits until a source is readable, a task is due or maxWait
	// seconds have gone (no waiting at all when a task is due already), then
	// runs the observers, the readable sources and the due tasks. Tasks
	// posted during the pass wait for the next one.
	void			RunPass				( double maxWait );
	// Null restores the monotonic clock.
	void			SetClock			( Clock clock );
	// The longest a pass of Run waits with nothing to do, for callers that
	// must be polled (the window system); negative waits without a limit.
	void			SetMaxWait			( double seconds ) { this->mMaxWait = seconds; }
	// Run returns after the current pass.
	void			Stop				();

private:

	struct Pending {
		ID			mID;
		double		mDue;
		const void*	mOwner;
		Task		mTask;
	};

	struct Source {
		ID			mID;
		int			mFD;
		Task		mTask;
	};

	struct Observer {
		ID			mID;
		Task		mTask;
	};

	// Under the lock.
	void			DropCanceled		();
	// Seconds until the first task is due, 0 when one is, negative with none.
	double			TimeToNextTask		();
	void			Wait				( double seconds );

	Clock						mClock;
	int							mWakeFD = -1;		// an eventfd other threads write to
	bool						mStopped = false;
	bool						mInPass = false;
	double						mMaxWait = -1.0;

	std::mutex					mMutex;				// guards mPending, mCanceled and mNextID
	std::vector < Pending >		mPending;			// in the order posted
	ID							mNextID = 1;

	std::vector < Source >		mSources;			// main thread only
	std::vector < Observer >	mObservers;
	std::vector < ID >			mCanceled;			// sources and observers to drop after the pass
	std::vector < int >			mReadable;			// fds the last wait found readable
};
