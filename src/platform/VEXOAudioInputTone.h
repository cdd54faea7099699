// VEXOAudioInputTone: recording without a microphone: a 440 Hz tone at half
// scale on every channel, or a WAV file played round and round, converted to
// the queue's rate and channels.
#pragma once

#include "platform/VEXOAudioInputThread.h"
#include "platform/VEXOExtAudioFile.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class VEXOAudioInputTone : public VEXOAudioInputThread {
public:

	static constexpr double TONE_HZ = 440.0;

	//----------------------------------------------------------------//
	// A null path makes the tone.
					VEXOAudioInputTone		( const VEXOAudioStreamFormat& format, InputCallback callback, void* user, const char* path );
					~VEXOAudioInputTone		() override;

protected:

	bool			Open					() override;
	uint32_t		Read					( int16_t* out, uint32_t frames ) override;

private:

	std::string							mPath;
	FILE*								mFile = nullptr;
	std::unique_ptr < VEXOExtAudioFile >	mAudioFile;
	uint32_t							mFileChannels = 0;
	std::vector < float >				mBlocks;		// one block of frames per file channel
	double								mPhase = 0.0;	// of the tone, in cycles

	uint32_t		ReadFile				( int16_t* out, uint32_t frames );
};
