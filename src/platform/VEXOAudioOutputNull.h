// VEXOAudioOutputNull: the null sink. It plays nothing, but while it runs it
// takes frames from the render callback at the stream's rate on a thread of
// its own, so that sounds advance and end as they would on a device. The
// rate follows the monotonic clock, or the clock a host sets (a headless
// host's frame clock, so that sounds keep pace with its frames).
#pragma once

#include "platform/VEXOAudioOutputUnit.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class VEXOAudioOutputNull : public VEXOAudioOutputUnit {
public:

	// Seconds from any fixed start. Called on the sink's thread.
	typedef double ( *Clock )();

	//----------------------------------------------------------------//
					~VEXOAudioOutputNull	() override;

	// Null restores the monotonic clock; sinks started later follow it.
	static void		SetClock				( Clock clock );
	void			Start					() override;
	void			Stop					() override;

private:

	std::thread				mThread;
	std::mutex				mMutex;
	std::condition_variable	mWake;
	std::atomic < bool >	mStopping { false };

	void			Run						();
};
