// VEXOTaskSubscriber: collects executed tasks from worker threads and
// publishes them on the main thread, immediate ones all at once, latent ones
// while the frame's latency budget lasts.
#pragma once

#include "foundation/TQLeanList.h"
#include "util/VEXOMutex.h"

class VEXOTask;

class VEXOTaskSubscriber {
public:

	// Seconds per Publish for latent tasks, counted from its start.
	static constexpr double LATENCY_BUDGET = 0.1;

	//----------------------------------------------------------------//
					VEXOTaskSubscriber	();
					~VEXOTaskSubscriber	();
					VEXOTaskSubscriber	( const VEXOTaskSubscriber& ) = delete;
	VEXOTaskSubscriber& operator=		( const VEXOTaskSubscriber& ) = delete;

	// Stops every worker that holds a task of this subscriber, then finishes
	// every task in flight without publishing it. Main thread only.
	void			DropTasks			();
	// Main thread, once per frame.
	void			Publish				();
	void			PushTask			( VEXOTask& task );
	void			PushTaskLatent		( VEXOTask& task );

private:
	friend class VEXOTask;

	// False when the list was empty.
	bool			PublishHead			( TQLeanList < VEXOTask* >& list );

	TQLeanList < VEXOTask* >	mImmediate;
	TQLeanList < VEXOTask* >	mLatent;
	VEXOMutex					mMutex;			// guards the two lists above
	// Every task started toward this subscriber and not yet finished; touched
	// on the main thread only.
	TQLeanList < VEXOTask* >	mStarted;
};
