// BufferedAudioSourceThread: the loader thread's list of streams and its wake-and-refill loop.
#include "audio/BufferedAudioSourceThread.h"
#include "audio/BufferedAudioSource.h"

#include <algorithm>
#include <mutex>

namespace KWOB {

// Keeps the list of streams and runs the thread that refills them: a signal wakes run, which calls
// Refill on each listed source in turn. One lock guards the list and is held for a whole pass, so
// add and remove wait while the loader is decoding. The list does not own its sources; each has to
// be removed before it is destroyed.
typedef std::lock_guard < RCriticalSection > ScopedLock;

//----------------------------------------------------------------//
bool BufferedAudioSourceThread::add ( BufferedAudioSource* source ) {

	{
		ScopedLock lock ( this->mLock );
		if ( std::find ( this->mSources.begin (), this->mSources.end (), source ) != this->mSources.end ()) return false;
		this->mSources.push_back ( source );
		if ( !this->mStarted ) {
			this->start ();
		}
	}
	// A new stream starts with an empty buffer, so a pass is asked for at once.
	this->mEvent.signal ();
	return true;
}

//----------------------------------------------------------------//
BufferedAudioSourceThread& BufferedAudioSourceThread::get () {
	// The object is never deleted, so a source closed during static destruction can still reach
	// it.
	static BufferedAudioSourceThread* loader = new BufferedAudioSourceThread ();
	return *loader;
}

//----------------------------------------------------------------//
bool BufferedAudioSourceThread::isRegistered ( BufferedAudioSource* source ) {
	ScopedLock lock ( this->mLock );
	return std::find ( this->mSources.begin (), this->mSources.end (), source ) != this->mSources.end ();
}

//----------------------------------------------------------------//
bool BufferedAudioSourceThread::remove ( BufferedAudioSource* source ) {

	ScopedLock lock ( this->mLock );
	auto found = std::find ( this->mSources.begin (), this->mSources.end (), source );
	if ( found != this->mSources.end ()) {
		this->mSources.erase ( found );
	}
	return true;
}

//----------------------------------------------------------------//
void BufferedAudioSourceThread::run () {

	// Kept between passes, so a pass allocates only when a stream needs more
	// than any before it.
	float* scratch = nullptr;
	size_t scratchFloats = 0;

	while ( true ) {
		this->mEvent.wait ();
		// Tested only after a wait returns, so a stop takes effect at the next signal.
		if ( this->mShouldStop ) break;

		ScopedLock lock ( this->mLock );
		for ( BufferedAudioSource* source : this->mSources ) {
			source->Refill ( scratch, scratchFloats );
		}
	}
	delete [] scratch;
}

} // namespace KWOB
