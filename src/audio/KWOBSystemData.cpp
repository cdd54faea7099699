// KWOB::SystemData: the sound list, the shared in-memory sources and the mixing pass.
#include "audio/KWOBSystemData.h"
#include "audio/KWOBSound.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace KWOB {

// Releases the lock on every way out of a method, early returns included.
typedef std::lock_guard < RCriticalSection > ScopedLock;

//----------------------------------------------------------------//
void SystemData::addSound ( Sound* sound ) {
	ScopedLock lock ( this->mLock );
	// A sound listed twice would be mixed twice in each pass, and removeSound, which erases one
	// entry, would leave a stale pointer behind.
	if ( std::find ( this->mSounds.begin (), this->mSounds.end (), sound ) == this->mSounds.end ()) {
		this->mSounds.push_back ( sound );
	}
}

//----------------------------------------------------------------//
Sound* SystemData::getInMemorySound ( const char* path ) {
	ScopedLock lock ( this->mLock );
	for ( Sound* sound : this->mSounds ) {
		if ( sound->sharesInMemory ( path )) return sound;
	}
	return nullptr;
}

//----------------------------------------------------------------//
void SystemData::mix ( uint32_t channels, float* out, uint32_t frames ) {

	// Held for the whole pass, so removeSound on another thread waits until no sound is being
	// mixed.
	ScopedLock lock ( this->mLock );
	// Sounds add to what is in out, so it must start from silence.
	memset ( out, 0, ( size_t )channels * frames * sizeof ( float ));
	// Scratch shared by the sounds in turn; 512 stereo frames need 1024 floats.
	if ( this->mMixBuffer.size () < ( size_t )channels * frames ) {
		this->mMixBuffer.resize (( size_t )channels * frames );
	}
	for ( Sound* sound : this->mSounds ) {
		if ( sound->isPlaying ()) {
			sound->mixInto ( out, channels, frames, this->mMixBuffer );
		}
	}
}

//----------------------------------------------------------------//
void SystemData::removeSound ( Sound* sound ) {
	ScopedLock lock ( this->mLock );
	auto found = std::find ( this->mSounds.begin (), this->mSounds.end (), sound );
	// A sound not in the list is ignored. The list does not own its sounds: erasing drops the
	// pointer and deletes nothing.
	if ( found != this->mSounds.end ()) {
		this->mSounds.erase ( found );
	}
}

//----------------------------------------------------------------//
void SystemData::reserveMixBuffer ( size_t floats ) {
	ScopedLock lock ( this->mLock );
	if ( this->mMixBuffer.size () < floats ) {
		this->mMixBuffer.resize ( floats );
	}
}

//----------------------------------------------------------------//
// A NaN keeps the volume: clamping lets it through.
void SystemData::setVolume ( float volume ) {
	if ( std::isnan ( volume )) return;
	// 1.5 becomes 1 and -0.2 becomes 0. The value is atomic, so render reads it without the lock.
	this->mVolume = std::min ( std::max ( volume, 0.0f ), 1.0f );
}

} // namespace KWOB
