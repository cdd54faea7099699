// VEXOAudioInputSDL: recording from SDL's default capture device. SDL hands
// recorded frames to its own thread, which keeps the latest second of them
// for the pacing thread to read.
#pragma once

#include "platform/VEXOAudioInputThread.h"

#include <SDL.h>

#include <deque>
#include <mutex>

class VEXOAudioInputSDL : public VEXOAudioInputThread {
public:

	//----------------------------------------------------------------//
					VEXOAudioInputSDL		( const VEXOAudioStreamFormat& format, InputCallback callback, void* user );
					~VEXOAudioInputSDL		() override;
	bool			Start					() override;
	void			Stop					() override;

protected:

	bool			Open					() override;
	uint32_t		Read					( int16_t* out, uint32_t frames ) override;

private:

	SDL_AudioDeviceID		mDevice = 0;
	bool					mSubsystemStarted = false;
	std::mutex				mRecordedLock;
	std::deque < int16_t >	mRecorded;		// interleaved samples, oldest first

	static void		FillRecorded			( void* queue, Uint8* stream, int bytes );
};
