// VEXOAudioOutputSDL: the output unit over an SDL audio device, which calls
// the render callback on SDL's audio thread. Without a device that opens it
// behaves as the null sink.
#pragma once

#include "platform/VEXOAudioOutputUnit.h"

#include <SDL.h>

class VEXOAudioOutputSDL : public VEXOAudioOutputUnit {
public:

	//----------------------------------------------------------------//
					~VEXOAudioOutputSDL		() override;
	bool			Initialize				() override;
	void			Start					() override;
	void			Stop					() override;

private:

	SDL_AudioDeviceID	mDevice = 0;
	bool				mSubsystemStarted = false;

	static void		FillDevice				( void* unit, Uint8* stream, int bytes );
};
