// VEXOTaskQueue: tasks waiting to be executed. A plain queue is never
// processed; scripts hand tasks to a VEXOTaskThread, which is one.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaObject.h"
#include "foundation/TQLeanList.h"
#include "util/VEXOMutex.h"

class VEXOTask;

class VEXOTaskQueue : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOTaskQueue		();
					~VEXOTaskQueue		() override;

	// Whether a thread executes what is pushed: a plain queue has none, and
	// only engine code that calls Process itself may hand it tasks.
	virtual bool	HasWorker			() const { return false; }
	// Executes every pending task on the calling thread, those pushed during
	// the pass included, and hands each to its subscriber.
	void			Process				();
	// Main thread only: pins the task, then lists it.
	virtual void	PushTask			( VEXOTask& task );
	// Takes the task off the pending list; false when it was not pending.
	bool			RemoveTask			( VEXOTask& task );
	// Returns once no task of this queue is executing or will be.
	virtual void	StopProcessing		();

protected:
	// Hands every pending task to its subscriber unexecuted, to be published
	// as a failure for the reason given (a worker that cannot be started).
	void			FailPending			( const char* reason );
	// Called with the queue's lock held; true when a task is waiting.
	bool			HasPendingLocked	() const { return this->mPending.Count () > 0; }

	VEXOMutex		mMutex;				// guards the pending list

private:
	// Hands the task to its subscriber, for its publication.
	static void		HandOver			( VEXOTask& task );
	// The first pending task, taken off the list; null when none is left.
	VEXOTask*		TakePending			();

	TQLeanList < VEXOTask* > mPending;
};
