// VEXOAudioInputQueue: the platform's recording queue. Its owner allocates
// buffers and enqueues them; the queue fills them in order with recorded
// 16-bit linear PCM and hands each full one to the input callback, which
// enqueues it again. This base class records nothing by itself: Deliver
// feeds it bytes synchronously, on the caller's thread (the tests' fake).
// VEXOAudioInputThread records in real time from a device, a tone or a file.
#pragma once

#include "platform/VEXOAudioStreamFormat.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class VEXOAudioInputQueue {
public:

	enum Backend {
		BACKEND_DEVICE,		// the capture device, else a tone
		BACKEND_TONE,
		BACKEND_FILE,		// a WAV file, from VEXO_AUDIO_INPUT_FILE
		BACKEND_INJECT,		// Deliver only
	};

	struct Buffer {
		std::vector < uint8_t >	mAudioData;				// the capacity
		uint32_t				mAudioDataByteSize = 0;	// bytes recorded
	};

	// Called on the recording thread with a full buffer, which is no longer
	// enqueued.
	typedef void ( *InputCallback )( void* user, VEXOAudioInputQueue& queue, Buffer& buffer );

	// Per recording channel, as a device's ring would carry at most.
	static const uint32_t MAX_CHANNELS = 8;

	//----------------------------------------------------------------//
	// Null for a format other than interleaved big-endian signed 16-bit
	// linear PCM with a rate and channels. The backend comes from SetBackend, else from
	// VEXO_AUDIO_INPUT ("tone", "file", "inject"; anything else is the device).
	static std::unique_ptr < VEXOAudioInputQueue >	Create	( const VEXOAudioStreamFormat& format, InputCallback callback, void* user );
	static void		SetBackend			( Backend backend );

	// Stops first, so no callback runs once the queue is gone.
	virtual			~VEXOAudioInputQueue	();

	// Null when bytes is 0. The queue owns the buffer.
	Buffer*			AllocateBuffer		( uint32_t bytes );
	// Feeds recorded bytes: they fill the enqueued buffers in order, each
	// full one going to the callback. Dropped while the queue is stopped.
	void			Deliver				( const void* bytes, size_t count );
	// False for a buffer this queue did not allocate.
	bool			EnqueueBuffer		( Buffer* buffer );
	const VEXOAudioStreamFormat& GetFormat	() const { return this->mFormat; }
	bool			IsRunning			() const;
	virtual bool	Start				();
	// Stops at once: a partly filled buffer keeps what it has.
	virtual void	Stop				();

protected:

					VEXOAudioInputQueue	( const VEXOAudioStreamFormat& format, InputCallback callback, void* user );

	// The backend's own set-up; false when it cannot record.
	virtual bool	Open				() { return true; }

private:

	VEXOAudioStreamFormat	mFormat;
	InputCallback			mCallback;
	void*					mUser;

	// Guards the buffers, the queue order and the running flag; never held
	// while the callback runs, since the callback enqueues.
	mutable std::mutex		mLock;
	std::vector < std::unique_ptr < Buffer > >	mBuffers;
	std::deque < Buffer* >	mQueued;
	bool					mRunning = false;
};
