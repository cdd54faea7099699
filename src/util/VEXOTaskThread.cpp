// VEXOTaskThread: the worker loop and its teardown.
#include "util/VEXOTaskThread.h"

#include "core/VEXOLuaBinding.h"

#include <mutex>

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
	this->mWorker.Join ();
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
