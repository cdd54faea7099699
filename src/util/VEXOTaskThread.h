// VEXOTaskThread: a task queue with a worker thread of its own, started at
// the first push. The worker sleeps while the queue is empty, so an idle task
// thread costs no processor time.
#pragma once

#include "util/VEXOTaskQueue.h"
#include "util/VEXOThread.h"

#include <condition_variable>

class VEXOTaskThread : public VEXOTaskQueue {
public:

	//----------------------------------------------------------------//
					VEXOTaskThread		();
					~VEXOTaskThread		() override;

	void			PushTask			( VEXOTask& task ) override;
	void			StopProcessing		() override;

	// Lua-facing
	VEXOLuaClass*	GetLuaClass			() override;
	const char*		TypeName			() const override { return "VEXOTaskThread"; }

private:
	static void		ThreadMain			( void* data, VEXOThread& thread );

	VEXOThread				mWorker;
	// Both guarded by the queue's lock.
	std::condition_variable	mWake;
	bool					mStopping = false;
};
