// VEXOAudioInputThread: a recording queue fed in real time by a thread of its
// own, which every few milliseconds takes the frames recorded since from its
// backend's Read and delivers them as big-endian 16-bit samples, the byte
// order the queue's clients expect of recorded data.
#pragma once

#include "platform/VEXOAudioInputQueue.h"

#include <condition_variable>
#include <mutex>
#include <thread>

class VEXOAudioInputThread : public VEXOAudioInputQueue {
public:

	// The pacing step.
	static constexpr double STEP_SECONDS = 0.01;

	//----------------------------------------------------------------//
					~VEXOAudioInputThread	() override;
	bool			Start					() override;
	void			Stop					() override;

protected:

					VEXOAudioInputThread	( const VEXOAudioStreamFormat& format, InputCallback callback, void* user );

	// Stops the thread; a backend's destructor calls it before it tears down
	// what Read uses.
	void			Join					();
	// Up to frames interleaved frames in the machine's byte order; fewer
	// when fewer were recorded. Called on the thread only.
	virtual uint32_t Read					( int16_t* out, uint32_t frames ) = 0;

private:

	std::thread				mThread;
	std::mutex				mWakeLock;
	std::condition_variable	mWake;
	bool					mShouldStop = false;

	void			Run						();
};
