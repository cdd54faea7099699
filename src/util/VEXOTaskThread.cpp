// VEXOTaskThread: the worker loop and its teardown.
#include "util/VEXOTaskThread.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaBinding.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <new>
#include <thread>

#ifdef __GLIBC__
// The C library's walk of its list of open streams, which it exports (for
// its own flush at exit) without a header since its libio.h went.
extern "C" {
	FILE*	_IO_iter_begin		();
	FILE*	_IO_iter_end		();
	FILE*	_IO_iter_next		( FILE* iterator );
	FILE*	_IO_iter_file		( FILE* iterator );
	void	_IO_list_lock		();
	void	_IO_list_unlock		();
}
#endif

namespace {

// Below zero while joins wait as long as a worker takes.
std::atomic < double > sJoinDeadline { -1.0 };

// How long the end waits for the flush of the streams before it goes on.
const double FLUSH_DEADLINE = 2.0;

//----------------------------------------------------------------//
void FlushIfFree ( FILE* stream ) {

	if ( !stream || ( ftrylockfile ( stream ) != 0 )) return;
	fflush_unlocked ( stream );
	funlockfile ( stream );
}

//----------------------------------------------------------------//
// Flushes every open stream whose lock is free: the game's own files (Lua's
// io, file streams, the log) keep what they were given. A stream the stuck
// worker holds is passed over, as its lock would be waited for in vain.
void FlushStreamsNotHeld () {

#ifdef __GLIBC__
	_IO_list_lock ();
	for ( FILE* iterator = _IO_iter_begin (); iterator != _IO_iter_end (); iterator = _IO_iter_next ( iterator )) {
		FlushIfFree ( _IO_iter_file ( iterator ));
	}
	_IO_list_unlock ();
#else
	FlushIfFree ( stdout );
	FlushIfFree ( stderr );
#endif
}

//----------------------------------------------------------------//
// The flush runs on a thread of its own, waited for a while at most: the
// list of streams has a lock too, which a thread blocked in a flush of all
// streams (exit, fflush ( NULL )) may hold behind the stuck one.
void FlushStreamsWithin ( double seconds ) {

	struct Flush {
		std::mutex				mMutex;
		std::condition_variable	mDone;
		bool					mFinished = false;
	};
	// Left to the flush thread if it outlives the wait; the process ends next.
	Flush* flush = new ( std::nothrow ) Flush ();
	if ( !flush ) {
		FlushStreamsNotHeld ();
		return;
	}
	try {
		std::thread ([ flush ] {
			FlushStreamsNotHeld ();
			std::lock_guard < std::mutex > lock ( flush->mMutex );
			flush->mFinished = true;
			flush->mDone.notify_all ();
		}).detach ();
	}
	catch ( const std::exception& ) {
		delete flush;
		FlushStreamsNotHeld ();
		return;
	}
	std::unique_lock < std::mutex > lock ( flush->mMutex );
	flush->mDone.wait_for ( lock, std::chrono::duration < double >( seconds ), [ flush ] { return flush->mFinished; });
}

} // namespace

VEXO_LUA_FACTORY ( VEXOTaskThread, VEXOTaskQueue ) {
};

//----------------------------------------------------------------//
void VEXOTaskThread::PushTask ( VEXOTask& task ) {

	VEXOTaskQueue::PushTask ( task );
	this->mWake.notify_one ();
	// A worker that cannot start (no memory for its stack, no thread left)
	// fails what waits for it, so its callbacks still come; the next push
	// tries again.
	if ( !this->mWorker.Start ( &VEXOTaskThread::ThreadMain, this, 0 )) {
		this->FailPending ( "its task thread could not be started" );
	}
}

//----------------------------------------------------------------//
void VEXOTaskThread::StopProcessing () {

	{
		VEXOMutex::Scope lock ( this->mMutex );
		this->mStopping = true;
	}
	this->mWake.notify_all ();
	this->mWorker.Stop ();
	double deadline = sJoinDeadline;
	if ( deadline < 0.0 ) {
		this->mWorker.Join ();
	}
	else if ( !this->mWorker.JoinWithin ( deadline )) {
		VEXOLog ( nullptr, VEXOTaskThread_StuckAtEnd_F, deadline );
		// Not fflush ( NULL ): the stuck worker may hold the lock of the
		// stream it writes, which that would wait for before the rest.
		FlushStreamsWithin ( FLUSH_DEADLINE );
		_exit ( EXIT_FAILURE );
	}
}

//----------------------------------------------------------------//
void VEXOTaskThread::BoundJoins ( double seconds ) {

	sJoinDeadline = seconds;
}

//----------------------------------------------------------------//
// A push notifies under no lock, so the pending list is checked under the
// queue's lock before every wait: no wake-up is ever missed.
void VEXOTaskThread::ThreadMain ( void* data, VEXOThread& thread ) {

	VEXOTaskThread* self = static_cast < VEXOTaskThread* >( data );

	while ( thread.IsRunning ()) {
		self->Process ();
		std::unique_lock < std::mutex > lock ( self->mMutex.Native ());
		self->mWake.wait ( lock, [ self ] { return self->mStopping || self->HasPendingLocked (); });
		if ( self->mStopping ) return;
	}
}

//----------------------------------------------------------------//
VEXOTaskThread::VEXOTaskThread () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOTaskThread::~VEXOTaskThread () {

	this->StopProcessing ();
}
