// VEXOTask: starting and finishing a task, and the Lua class every task shares.
#include "util/VEXOTask.h"

#include "core/VEXOLogMgr.h"
#include "util/VEXOTaskQueue.h"
#include "util/VEXOTaskSubscriber.h"

//----------------------------------------------------------------//
void VEXOTask::Finish () {

	VEXOTaskQueue* queue = this->mQueue;
	if ( !queue ) return;

	this->mQueue = nullptr;
	this->mSubscriber = nullptr;
	if ( TQLeanList < VEXOTask* >* started = this->mStartedLink.List ()) {
		started->Remove ( this->mStartedLink );
	}
	this->mInFlight.Clear ();
	// The task goes first: it may be the queue's last hold, and a task
	// thread's teardown joins its worker.
	this->Release ();
	queue->Release ();
}

//----------------------------------------------------------------//
void VEXOTask::Publish () {
}

//----------------------------------------------------------------//
void VEXOTask::RegisterLuaClass ( VEXOLuaState& state ) {

	lua_pushcfunction ( state, &VEXOAlertNewIsUnsupported );
	lua_setfield ( state, -2, "new" );
}

//----------------------------------------------------------------//
void VEXOTask::RegisterLuaFuncs ( VEXOLuaState& state ) {
}

//----------------------------------------------------------------//
bool VEXOTask::Start ( VEXOTaskQueue& queue, VEXOTaskSubscriber& subscriber ) {

	if ( this->mQueue ) return false;

	queue.Retain ();
	this->mQueue = &queue;
	this->mSubscriber = &subscriber;
	subscriber.mStarted.PushBack ( this->mStartedLink );
	queue.PushTask ( *this );
	return true;
}

//----------------------------------------------------------------//
VEXOTask::VEXOTask () :
	mLink ( this ),
	mStartedLink ( this ) {

	this->SetType < VEXOTask, VEXOLuaObject >( this );
}

//----------------------------------------------------------------//
VEXOTask::~VEXOTask () {
}
