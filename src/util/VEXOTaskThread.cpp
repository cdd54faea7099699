// VEXOTaskThread: the worker loop and its teardown.
#include "util/VEXOTaskThread.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaBinding.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

// Below zero while joins wait as long as a worker takes.
std::atomic < double > sJoinDeadline { -1.0 };

} // namespace

VEXO_LUA_FACTORY ( VEXOTaskThread, VEXOTaskQueue ) {
};

//----------------------------------------------------------------//
void VEXOTaskThread::PushTask ( VEXOTask& task ) {

	VEXOTaskQueue::PushTask ( task );
	this->mWake.notify_one ();
	// A worker that could not start leaves the task pending; the next push
	// tries again.
	this->mWorker.Start ( &VEXOTaskThread::ThreadMain, this, 0 );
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
		// Only the log's own streams: the stuck worker may hold the lock of
		// the stream it writes, which flushing every stream would wait for.
		VEXOLogMgr* logMgr = GetGlobal < VEXOLogMgr >();
		if ( logMgr && logMgr->GetFile ()) fflush ( logMgr->GetFile ());
		fflush ( stdout );
		fflush ( stderr );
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
