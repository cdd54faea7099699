// MemoryAudioSource: a source over float samples given in memory.
#include "audio/MemoryAudioSource.h"

namespace KWOB {

//----------------------------------------------------------------//
MemoryAudioSource::MemoryAudioSource ( const SoundInfo& info, float* samples, bool copy ) :
	mInfo ( info ) {

	this->mBuffer = RAudioBuffer ( info.mChannels, info.mTotalFrames, samples, copy );
	this->mEOF = true;
	this->mLoadedInMemory = true;
	this->CacheDescription ();
}

} // namespace KWOB
