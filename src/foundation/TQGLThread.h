// TQGLThread: a thread of its own that makes the engine's GL calls. While it
// runs, each tqgl call is recorded in a ring and returns at once, and the
// thread makes the calls later in the order they were recorded: the engine
// builds the next frame while the driver works through the last one. A call
// that answers (a result, or memory GL reads or writes during the call)
// waits until the thread has made it. Other work for the thread (making a
// context current, presenting) is posted in line with the calls; it calls GL
// straight, never through tqgl.
//
// GL keeps one pointer past the call: a client vertex array's. Whoever hands
// GL one keeps the memory as it is until the calls recorded so far are made
// (GetMark, then IsDone or WaitFor).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <type_traits>
#include <utility>

class TQGLThread {
public:

	// Bytes of calls and work waiting for the thread at most.
	static constexpr size_t RING_SIZE = 1 << 20;

	//----------------------------------------------------------------//
	// Starts the thread and records the tqgl calls from here on; when no
	// thread can be started, calls and work go on being made at once.
					TQGLThread		();
	// Makes every call and work recorded, then tqgl calls the driver again.
					~TQGLThread		();

	TQGLThread ( const TQGLThread& ) = delete;
	TQGLThread& operator= ( const TQGLThread& ) = delete;

	bool			IsRunning		() const { return this->mThread.joinable (); }

	// Runs work (a callable) on the thread once every call recorded before
	// it has been made.
	template < typename WORK >
	void Post ( WORK&& work ) {
		typedef typename std::decay < WORK >::type Work;
		static_assert ( alignof ( Work ) <= ALIGNMENT, "work fits the ring's alignment" );
		static_assert ( sizeof ( Work ) + HEADER_SIZE <= MAX_COMMAND, "work fits the ring" );
		if ( !this->IsRunning ()) {
			work ();
			return;
		}
		new ( this->Reserve ( sizeof ( Work ), &RunWork < Work >)) Work ( std::forward < WORK >( work ));
		this->Publish ();
	}

	// Posts work and returns once it has run.
	template < typename WORK >
	void Run ( WORK&& work ) {
		this->Post ( std::forward < WORK >( work ));
		if ( this->IsRunning ()) {
			this->WaitUntilDone ( this->mPosted );
		}
	}

	// Marks count what was recorded on the running thread; without one,
	// every mark is done.
	static uint64_t	GetMark			();
	static bool		IsDone			( uint64_t mark );
	// Returns once everything recorded up to the mark has been made.
	static void		WaitFor			( uint64_t mark );
	// Returns once everything recorded so far has been made.
	static void		Finish			() { WaitFor ( GetMark ()); }

private:

	static constexpr size_t ALIGNMENT = 16;
	static constexpr size_t HEADER_SIZE = 16;
	static constexpr size_t MAX_COMMAND = 4096;

	typedef void ( *Runner )( void* work );

	// A command in the ring: its runner (null: the ring goes on at its
	// start), its size with the header, then the work.
	struct Header {
		Runner		mRun;
		size_t		mSize;
	};
	static_assert ( sizeof ( Header ) == HEADER_SIZE, "a header keeps work aligned" );

	//----------------------------------------------------------------//
	template < typename WORK >
	static void RunWork ( void* work ) {
		WORK& command = *static_cast < WORK* >( work );
		command ();
		command.~WORK ();
	}

	void			Main			();
	void			Publish			();
	// Room for work of this size at the ring's write position, waiting for
	// the thread when the ring is full.
	void*			Reserve			( size_t size, Runner run );
	void			WaitUntilDone	( uint64_t mark );
	void			WaitUntilFree	( uint64_t end );

	std::unique_ptr < uint8_t[] >	mRing;
	std::thread						mThread;
	std::mutex						mMutex;
	std::condition_variable			mWork;			// the thread waits for calls
	std::condition_variable			mProgress;		// the recording side waits for the thread

	// The recording side's: bytes written (the next command's start once
	// published) and commands posted.
	uint64_t						mWritten = 0;
	uint64_t						mPending = 0;
	uint64_t						mPosted = 0;

	// Bytes the thread may read up to, bytes it is done with, commands made.
	std::atomic < uint64_t >		mPublished { 0 };
	std::atomic < uint64_t >		mConsumed { 0 };
	std::atomic < uint64_t >		mDone { 0 };
	std::atomic < bool >			mThreadWaiting { false };
	std::atomic < bool >			mRecorderWaiting { false };
	// Set by the last work the destructor posts.
	bool							mStopping = false;
};
