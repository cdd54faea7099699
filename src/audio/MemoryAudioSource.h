// MemoryAudioSource: a sound given as interleaved float samples in memory,
// copied or read in place from the caller's memory.
#pragma once

#include "audio/BufferedAudioSource.h"

namespace KWOB {

class MemoryAudioSource : public BufferedAudioSource {
public:

	//----------------------------------------------------------------//
	// Without copy the samples must stay valid and unchanged while the
	// source lives.
						MemoryAudioSource		( const SoundInfo& info, float* samples, bool copy );

	uint32_t			GetBitsPerSample		() override { return this->mInfo.mBitsPerSample; }
	double				GetSampleRate			() override { return this->mInfo.mSampleRate; }
	uint32_t			GetNumChannels			() override { return this->mInfo.mChannels; }
	double				GetLength				() override { return this->mInfo.mLength; }

private:

	SoundInfo			mInfo;
};

} // namespace KWOB
