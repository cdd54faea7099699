// AudioSource: what delivers a sound's samples to the mixer, shared by the
// sounds that play it; with SoundInfo, the description of decoded audio, and
// SoundState, the part of a sound a source reads and advances.
#pragma once

#include <cstdint>

namespace KWOB {

struct SoundInfo {
	uint32_t	mBitsPerSample = 0;
	uint32_t	mChannels = 0;
	uint32_t	mTotalFrames = 0;
	double		mSampleRate = 0.0;	// Hz
	double		mLength = 0.0;		// seconds
};

struct SoundState {
	int64_t		mPosition = 0;		// the next frame to play
	double		mLoopStart = 0.0;	// seconds
	double		mLoopEnd = 0.0;		// seconds; 0 for no loop region
	bool		mLooping = false;
};

class AudioSource {
public:

	//----------------------------------------------------------------//
	virtual				~AudioSource		() = default;

	// Writes up to frames frames for outputChannels channels into out,
	// planar: channel c starts at out [ c × result ]. Returns the frames
	// written; 0 when the sound is over, -1 when nothing is there yet.
	virtual int64_t		ReadFrames			( float* out, uint32_t outputChannels, uint32_t frames, SoundState& state ) = 0;
	virtual void		SetPosition			( double seconds ) {}
	virtual uint32_t	GetBitsPerSample	() { return 0; }
	virtual double		GetSampleRate		() { return 0.0; }
	virtual uint32_t	GetNumChannels		() { return 0; }
	virtual double		GetLength			() { return 0.0; }
};

} // namespace KWOB
