// VEXOTask: starting and finishing a task, and the Lua class every task shares.
#include "util/VEXOTask.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaBinding.h"
#include "util/VEXOTaskQueue.h"
#include "util/VEXOTaskSubscriber.h"

#include <cstdio>
#include <exception>
#include <new>

//================================================================//
// Lua
//================================================================//

VEXO_LUA_BASE ( VEXOTask, VEXOLuaObject ) {

	static constexpr VEXOLuaRow CLASS_FUNCTIONS [] = {
		Handler ( "new", VEXOAlertNewIsUnsupported ),
	};
};

//================================================================//
// VEXOTask
//================================================================//

//----------------------------------------------------------------//
void VEXOTask::ExecuteCaught () {

	// Stays null when Execute returns normally, which leaves the failure text alone.
	const char* failure = nullptr;
	try {
		// Runs on the thread that processes the queue, where an escaping exception would end the
		// whole process.
		this->Execute ();
	}
	catch ( const std::bad_alloc& ) {
		failure = "the memory it needed could not be had";
	}
	catch ( const std::exception& error ) {
		failure = error.what ();
	}
	catch ( ... ) {
		failure = "it threw";
	}
	if ( failure ) {
		snprintf ( this->mExecuteFailure, sizeof ( this->mExecuteFailure ), "%s", failure );
	}
}

//----------------------------------------------------------------//
void VEXOTask::Finish () {

	VEXOTaskQueue* queue = this->mQueue;
	// A task that is not in flight has no queue, so finishing it a second time releases nothing
	// twice.
	if ( !queue ) return;

	this->mQueue = nullptr;
	this->mSubscriber = nullptr;
	// The link is a member of the task, so it must leave the subscriber's list before the release
	// below can destroy it.
	if ( TQLeanList < VEXOTask* >* started = this->mStartedLink.List ()) {
		started->Remove ( this->mStartedLink );
	}
	this->mInFlight.Clear ();
	// The release may destroy the task, so the queue is kept aside; letting
	// go of it may in turn destroy a task thread, which joins its worker.
	this->Release ();
	queue->Release ();
}

//----------------------------------------------------------------//
void VEXOTask::Publish () {
}

//----------------------------------------------------------------//
bool VEXOTask::Start ( VEXOTaskQueue& queue, VEXOTaskSubscriber& subscriber ) {

	// The queue is cleared only in Finish, which follows Publish, so a task cannot be started
	// again from inside its own Publish.
	if ( this->mQueue ) return false;

	// Balanced by the queue's release in Finish.
	queue.Retain ();
	this->mQueue = &queue;
	this->mSubscriber = &subscriber;
	subscriber.mStarted.PushBack ( this->mStartedLink );
	// Pushed last: a worker may execute the task at once and needs its subscriber to hand it over.
	// The push also takes the reference and the pin that Finish gives up.
	queue.PushTask ( *this );
	return true;
}

//----------------------------------------------------------------//
VEXOTask::VEXOTask () :
	mLink ( this ),
	mStartedLink ( this ) {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOTask::~VEXOTask () {
}
