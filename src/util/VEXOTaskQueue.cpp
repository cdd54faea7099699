// VEXOTaskQueue: the pending list, and the pass that executes it.
#include "util/VEXOTaskQueue.h"

#include "core/VEXOLuaBinding.h"
#include "util/VEXOTask.h"
#include "util/VEXOTaskSubscriber.h"

#include <cstdio>

VEXO_LUA_FACTORY ( VEXOTaskQueue, VEXOLuaObject ) {
};

//----------------------------------------------------------------//
void VEXOTaskQueue::FailPending ( const char* reason ) {

	while ( VEXOTask* task = this->TakePending ()) {
		snprintf ( task->mExecuteFailure, sizeof ( task->mExecuteFailure ), "%s", reason );
		HandOver ( *task );
	}
}

//----------------------------------------------------------------//
// The task is never touched again here: once its subscriber has it, the
// main thread may finish and free it at any time.
void VEXOTaskQueue::HandOver ( VEXOTask& task ) {

	if ( task.mPriority == VEXOTask::PRIORITY_LATENT ) {
		task.mSubscriber->PushTaskLatent ( task );
	}
	else {
		task.mSubscriber->PushTask ( task );
	}
}

//----------------------------------------------------------------//
void VEXOTaskQueue::Process () {

	while ( VEXOTask* task = this->TakePending ()) {
		task->ExecuteCaught ();
		HandOver ( *task );
	}
}

//----------------------------------------------------------------//
void VEXOTaskQueue::PushTask ( VEXOTask& task ) {

	task.Retain ();
	task.GetRef ( task.mInFlight );
	VEXOMutex::Scope lock ( this->mMutex );
	this->mPending.PushBack ( task.mLink );
}

//----------------------------------------------------------------//
bool VEXOTaskQueue::RemoveTask ( VEXOTask& task ) {

	VEXOMutex::Scope lock ( this->mMutex );
	if ( task.mLink.List () != &this->mPending ) return false;
	this->mPending.Remove ( task.mLink );
	return true;
}

//----------------------------------------------------------------//
VEXOTask* VEXOTaskQueue::TakePending () {

	VEXOMutex::Scope lock ( this->mMutex );
	TQLeanLink < VEXOTask* >* head = this->mPending.Head ();
	if ( !head ) return nullptr;
	VEXOTask* task = head->Data ();
	this->mPending.Remove ( *head );
	return task;
}

//----------------------------------------------------------------//
void VEXOTaskQueue::StopProcessing () {
}

//----------------------------------------------------------------//
VEXOTaskQueue::VEXOTaskQueue () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
// Tasks in flight keep their queue, so a dying queue has none left listed.
VEXOTaskQueue::~VEXOTaskQueue () {
}
