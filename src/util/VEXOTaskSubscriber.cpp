// VEXOTaskSubscriber: hand-over from the workers and publication.
#include "util/VEXOTaskSubscriber.h"

#include "core/VEXOLog.h"
#include "foundation/TQDeviceTime.h"
#include "util/VEXOTask.h"
#include "util/VEXOTaskQueue.h"

//----------------------------------------------------------------//
// In two passes: a task pending on a queue can only be taken off safely
// once no worker is left to take it first.
void VEXOTaskSubscriber::DropTasks () {

	for ( TQLeanLink < VEXOTask* >* link = this->mStarted.Head (); link; link = link->Next ()) {
		link->Data ()->mQueue->StopProcessing ();
	}
	while ( TQLeanLink < VEXOTask* >* link = this->mStarted.Head ()) {
		VEXOTask* task = link->Data ();
		if ( !task->mQueue->RemoveTask ( *task )) {
			VEXOMutex::Scope lock ( this->mMutex );
			this->mImmediate.Remove ( task->mLink );
			this->mLatent.Remove ( task->mLink );
		}
		task->Finish ();
	}
}

//----------------------------------------------------------------//
void VEXOTaskSubscriber::Publish () {

	double start = TQGetDeviceTime ();

	while ( this->PublishHead ( this->mImmediate )) {
	}
	// The budget is spent from the start of the call: immediate tasks that
	// took it all leave the latent ones for a later frame.
	while (( TQGetDeviceTime () - start ) < LATENCY_BUDGET && this->PublishHead ( this->mLatent )) {
	}
}

//----------------------------------------------------------------//
bool VEXOTaskSubscriber::PublishHead ( TQLeanList < VEXOTask* >& list ) {

	VEXOTask* task;
	{
		VEXOMutex::Scope lock ( this->mMutex );
		TQLeanLink < VEXOTask* >* head = list.Head ();
		if ( !head ) return false;
		task = head->Data ();
		list.Remove ( *head );
	}
	if ( task->mExecuteFailure [ 0 ]) {
		VEXOLog ( nullptr, VEXOTask_ExecuteFailed_SS, task->TypeName (), task->mExecuteFailure );
	}
	task->Publish ();
	task->Finish ();
	return true;
}

//----------------------------------------------------------------//
void VEXOTaskSubscriber::PushTask ( VEXOTask& task ) {

	VEXOMutex::Scope lock ( this->mMutex );
	this->mImmediate.PushBack ( task.mLink );
}

//----------------------------------------------------------------//
void VEXOTaskSubscriber::PushTaskLatent ( VEXOTask& task ) {

	VEXOMutex::Scope lock ( this->mMutex );
	this->mLatent.PushBack ( task.mLink );
}

//----------------------------------------------------------------//
VEXOTaskSubscriber::VEXOTaskSubscriber () {
}

//----------------------------------------------------------------//
VEXOTaskSubscriber::~VEXOTaskSubscriber () {

	this->DropTasks ();
}
