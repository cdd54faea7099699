// VEXOAudioOutputSDL: the output unit over an SDL audio device, which calls
// the render callback on SDL's audio thread. Without a device that opens it
// behaves as the null sink.
#pragma once

#include "platform/VEXOAudioOutputNull.h"

#include <SDL.h>

#include <memory>

class VEXOAudioOutputSDL : public VEXOAudioOutputUnit {
public:

	//----------------------------------------------------------------//
					~VEXOAudioOutputSDL		() override;
	// True once a device or, when none opens, the null sink takes the frames.
	bool			Initialize				() override;
	void			Start					() override;
	void			Stop					() override;

private:

	SDL_AudioDeviceID	mDevice = 0;
	bool				mSubsystemStarted = false;
	// Takes the frames in the device's place when no device opens.
	std::unique_ptr < VEXOAudioOutputNull >	mNullSink;

	void			FallBack				();
	void			SetRunning				( bool running );

	static void		FillDevice				( void* unit, Uint8* stream, int bytes );
	static void		RenderThrough			( void* unit, uint32_t frames, uint32_t channels, int16_t* out );
};
