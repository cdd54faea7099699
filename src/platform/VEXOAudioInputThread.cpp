// VEXOAudioInputThread: the pacing thread that reads the backend and delivers recorded samples.
#include "platform/VEXOAudioInputThread.h"

#include <chrono>
#include <cmath>
#include <vector>

//----------------------------------------------------------------//
VEXOAudioInputThread::VEXOAudioInputThread ( const VEXOAudioStreamFormat& format, InputCallback callback, void* user ) :
	VEXOAudioInputQueue ( format, callback, user ) {
}

//----------------------------------------------------------------//
VEXOAudioInputThread::~VEXOAudioInputThread () {
	this->Join ();
}

//----------------------------------------------------------------//
void VEXOAudioInputThread::Join () {

	{
		// The flag changes under the mutex that the pacing loop holds while it tests it, so the
		// wake cannot slip between that test and the sleep.
		std::lock_guard < std::mutex > lock ( this->mWakeLock );
		this->mShouldStop = true;
	}
	this->mWake.notify_all ();
	// A backend's destructor and this class's own both come here; the second call finds nothing to
	// join.
	if ( this->mThread.joinable ()) {
		this->mThread.join ();
	}
	VEXOAudioInputQueue::Stop ();
}

//----------------------------------------------------------------//
void VEXOAudioInputThread::Run () {

	const VEXOAudioStreamFormat& format = this->GetFormat ();
	const uint32_t channels = format.mChannelsPerFrame;
	// Rounded up to whole frames, at least one: 11025 Hz gives 110.25, so 111. The step is then
	// computed from 111 frames, about 10.07 ms, which keeps the average rate exact.
	const uint32_t stepFrames = ( uint32_t )std::max ( 1.0, std::ceil ( format.mSampleRate * STEP_SECONDS ));
	const auto step = std::chrono::duration_cast < std::chrono::steady_clock::duration >( std::chrono::duration < double >( stepFrames / format.mSampleRate ));

	std::vector < int16_t > samples (( size_t )stepFrames * channels );
	std::vector < uint8_t > bytes ( samples.size () * 2 );
	auto next = std::chrono::steady_clock::now ();

	std::unique_lock < std::mutex > lock ( this->mWakeLock );
	while ( !this->mShouldStop ) {
		// Deadlines advance from the last deadline, not from the present time, so a late pass is
		// made up by shorter waits and no drift builds up.
		next += step;
		if ( this->mWake.wait_until ( lock, next, [ this ] { return this->mShouldStop; })) break;
		// Released while reading and delivering, so that Join can set the flag without waiting for
		// either.
		lock.unlock ();

		uint32_t frames = this->Read ( samples.data (), stepFrames );
		size_t count = ( size_t )frames * channels;
		for ( size_t i = 0; i < count; ++i ) {
			uint16_t sample = ( uint16_t )samples [ i ];
			// High byte first: 0x1234 goes out as 0x12, 0x34.
			bytes [ i * 2 ] = ( uint8_t )( sample >> 8 );
			bytes [ i * 2 + 1 ] = ( uint8_t )( sample & 0xff );
		}
		this->Deliver ( bytes.data (), count * 2 );

		lock.lock ();
	}
}

//----------------------------------------------------------------//
bool VEXOAudioInputThread::Start () {

	VEXOAudioInputQueue::Start ();
	if ( !this->mThread.joinable ()) {
		// Join leaves the flag set, so a restart must clear it before the new thread looks at it.
		this->mShouldStop = false;
		this->mThread = std::thread ( &VEXOAudioInputThread::Run, this );
	}
	return true;
}

//----------------------------------------------------------------//
void VEXOAudioInputThread::Stop () {
	this->Join ();
}
