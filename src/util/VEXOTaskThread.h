// VEXOTaskThread: a task queue with a worker thread of its own, started at
// the first push. The worker sleeps while the queue is empty, so an idle task
// thread costs no processor time.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "util/VEXOTaskQueue.h"
#include "util/VEXOThread.h"

#include <condition_variable>

class VEXOTaskThread : public VEXOTaskQueue {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOTaskThread		();
					~VEXOTaskThread		() override;

	bool			HasWorker			() const override { return true; }
	void			PushTask			( VEXOTask& task ) override;
	void			StopProcessing		() override;

private:
	static void		ThreadMain			( void* data, VEXOThread& thread );

	VEXOThread				mWorker;
	// Both guarded by the queue's lock.
	std::condition_variable	mWake;
	bool					mStopping = false;
};
