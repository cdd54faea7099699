// VEXOTask: a unit of background work. Execute runs on the thread that
// processes its queue; Publish runs back on the main thread, where the task's
// subscriber hands it to scripts. From Start to Finish the task keeps itself,
// its userdata and its queue alive, so scripts may drop every reference.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaObject.h"
#include "foundation/TQLeanList.h"

#include <cstdint>

class VEXOTaskQueue;
class VEXOTaskSubscriber;

// Log messages of tasks, registered by VXHUtilContextInit.
enum {
	// The task's class, and what ended its work on the worker (memory that
	// could not be had); it is published all the same, as a failure.
	VEXOTask_ExecuteFailed_SS		= 86,
};

class VEXOTask : public virtual VEXOLuaObject {
	VEXO_LUA_BASE_CLASS
public:

	enum {
		// No Lua may run off the main thread, so a task is never published on
		// its worker: 0 is published like 1.
		PRIORITY_IMMEDIATE	= 1,
		// Published only while the frame's budget for latent tasks lasts.
		PRIORITY_LATENT		= 2,
	};

	//----------------------------------------------------------------//
					VEXOTask			();
					~VEXOTask			() override;

	virtual void	Execute				() = 0;
	// Unpins and releases the task; main thread only.
	void			Finish				();
	uint32_t		GetPriority			() const { return this->mPriority; }
	bool			IsInFlight			() const { return this->mQueue != nullptr; }
	virtual void	Publish				();
	void			SetPriority			( uint32_t priority ) { this->mPriority = priority; }
	// Main thread only. False, and nothing happens, for a task already in flight.
	bool			Start				( VEXOTaskQueue& queue, VEXOTaskSubscriber& subscriber );

private:
	friend class VEXOTaskQueue;
	friend class VEXOTaskSubscriber;

	uint32_t				mPriority = PRIORITY_IMMEDIATE;
	// Execute, with whatever it throws caught and kept for the publication:
	// no exception leaves a worker.
	void					ExecuteCaught		();

	VEXOTaskQueue*			mQueue = nullptr;		// retained while in flight
	// What ended Execute early, empty while nothing did; held without an
	// allocation, as the memory may be what ran short.
	char					mExecuteFailure [ 96 ] = {};
	VEXOTaskSubscriber*		mSubscriber = nullptr;
	VEXOLuaRef				mInFlight;				// pins the userdata while in flight
	TQLeanLink < VEXOTask* > mLink;					// a queue's pending list or a subscriber's list
	TQLeanLink < VEXOTask* > mStartedLink;			// the subscriber's record of every task in flight
};
