// VEXOTaskThread: a task queue with a worker thread of its own, started at
// the first push. The worker sleeps while the queue is empty, so an idle task
// thread costs no processor time.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "util/VEXOTaskQueue.h"
#include "util/VEXOThread.h"

#include <condition_variable>

// Log messages of the task thread, registered by VXHUtilContextInit.
enum {
	// The seconds a worker was waited for as the engine ended.
	VEXOTaskThread_StuckAtEnd_F		= 113,
};

class VEXOTaskThread : public VEXOTaskQueue {
	VEXO_LUA_CLASS
public:
	// How long the engine's end waits for a worker before it gives up on it.
	static constexpr double END_DEADLINE = 10.0;

	//----------------------------------------------------------------//
					VEXOTaskThread		();
					~VEXOTaskThread		() override;

	bool			HasWorker			() const override { return true; }
	void			PushTask			( VEXOTask& task ) override;
	void			StopProcessing		() override;
	// From now on a worker is waited for that long at most: the engine is
	// ending. One still busy then (stuck in the C library on a file that
	// never answers) ends the process at once, as nothing it might still
	// touch can be freed under it.
	static void		BoundJoins			( double seconds );

private:
	static void		ThreadMain			( void* data, VEXOThread& thread );

	VEXOThread				mWorker;
	// Both guarded by the queue's lock.
	std::condition_variable	mWake;
	bool					mStopping = false;
};
