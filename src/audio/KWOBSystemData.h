// KWOB::SystemData: the shared state of the audio system: the master volume,
// every existing sound, and the mixing pass over the playing ones. Its lock
// guards the sound list, the sounds' states and the pass.
#pragma once

#include "audio/RCriticalSection.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace KWOB {

class Sound;

class SystemData {
public:

	//----------------------------------------------------------------//
	void			addSound			( Sound* sound );
	Sound*			getInMemorySound	( const char* path );
	RCriticalSection& getLock			() { return this->mLock; }
	float			getVolume			() const { return this->mVolume; }
	// Mixes every playing sound for frames into out, planar: channel c at out [ c × frames ].
	void			mix					( uint32_t channels, float* out, uint32_t frames );
	void			removeSound			( Sound* sound );
	void			reserveMixBuffer	( size_t floats );
	void			setVolume			( float volume );

private:

	std::atomic < float >	mVolume { 1.0f };
	RCriticalSection		mLock;
	std::vector < Sound* >	mSounds;
	std::vector < float >	mMixBuffer;
};

} // namespace KWOB
