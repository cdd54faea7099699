// BufferedAudioSourceThread: the one loader thread of the process. It sleeps
// until woken, then tops up every registered stream that holds less than a
// second of audio to two seconds, decoding off the render thread.
#pragma once

#include "audio/RCriticalSection.h"
#include "audio/RSyncEvent.h"
#include "audio/RThread.h"

#include <vector>

namespace KWOB {

class BufferedAudioSource;

class BufferedAudioSourceThread : public RThread {
public:

	//----------------------------------------------------------------//
	// Created on the first call (from the main thread) and never destroyed.
	static BufferedAudioSourceThread&	get		();

	// False when the source is registered already. The first registration
	// starts the thread.
	bool			add				( BufferedAudioSource* source );
	bool			isRegistered	( BufferedAudioSource* source );
	// Waits for a pass in progress, so the loader never works on a source
	// that is gone.
	bool			remove			( BufferedAudioSource* source );
	void			wake			() { this->mEvent.signal (); }

private:

	std::vector < BufferedAudioSource* >	mSources;
	RSyncEvent			mEvent;
	RCriticalSection	mLock;

	void			run				() override;
};

} // namespace KWOB
