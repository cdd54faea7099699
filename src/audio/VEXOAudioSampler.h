// VEXOAudioSampler: records from the microphone through the platform's input
// queue into a ring of the latest buffers, which scripts read one at a time
// as numbers, small integers or raw bytes.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "platform/VEXOAudioInputQueue.h"
#include "platform/VEXOAudioStreamFormat.h"
#include "sim/VEXONode.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class VEXOAudioSampler : public virtual VEXONode {
	VEXO_LUA_CLASS
public:

	// What prepareBuffer takes at most.
	static const uint32_t MAX_BUFFERS = 1024;
	static const uint64_t MAX_RING_BYTES = 1ull << 26;	// 64 MiB

	//----------------------------------------------------------------//
					VEXOAudioSampler	();
					~VEXOAudioSampler	() override;

	// Null until prepareBuffer has made one.
	VEXOAudioInputQueue*	GetQueue	() const { return this->mQueue.get (); }
	// Whether the last prepareBuffer made its queue and enqueued every buffer.
	bool			IsPrepared			() const { return this->mPrepared; }
	// The queue keeps running while paused; what it records meanwhile is dropped.
	void			Pause				();
	void			Resume				();
	// Starts the queue made by prepareBuffer and records from it.
	void			Start				();
	void			Stop				();
	// The bytes of the oldest recorded buffer, still big-endian, and its
	// slot emptied; false when nothing is recorded.
	bool			TakeOldest			( std::vector < uint8_t >& bytes );

private:
	uint32_t					mFrequency = 0;
	uint32_t					mNumChannels = 0;
	uint32_t					mBufferSize = 0;
	uint32_t					mNumBuffers = 0;
	std::vector < std::vector < uint8_t > >	mBuffers;
	std::vector < uint32_t >	mBufferSizes;
	VEXOAudioStreamFormat		mFormat;
	std::unique_ptr < VEXOAudioInputQueue >	mQueue;
	uint32_t					mWriteIndex = 0;
	uint32_t					mReadIndex = 0;
	std::atomic < bool >		mRecording { false };
	bool						mPrepared = false;
	// Guards the ring between the queue's thread and the main thread; held
	// only while one slot is copied in or out.
	std::mutex					mRingLock;

	// The queue first, so its thread has stopped writing before the ring goes.
	void			Dispose				();
	static void		OnInput				( void* sampler, VEXOAudioInputQueue& queue, VEXOAudioInputQueue::Buffer& buffer );
	void			PrepareBuffer		( VEXOLuaState& state, double duration, uint32_t count );
};
