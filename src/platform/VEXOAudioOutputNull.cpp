// VEXOAudioOutputNull: the thread that takes the frames a device would.
#include "platform/VEXOAudioOutputNull.h"

#include <chrono>
#include <vector>

namespace {

std::atomic < VEXOAudioOutputNull::Clock > sClock { nullptr };

// A device asks for about this much at a time.
const double SLICE_SECONDS = 0.02;
const std::chrono::milliseconds POLL_INTERVAL ( 5 );

//----------------------------------------------------------------//
double Now ( VEXOAudioOutputNull::Clock clock ) {

	if ( clock ) return clock ();
	return std::chrono::duration < double >( std::chrono::steady_clock::now ().time_since_epoch ()).count ();
}

} // namespace

//----------------------------------------------------------------//
// Every frame the clock says is due is taken, in whole slices, so a clock
// that jumps ahead is caught up with at once.
void VEXOAudioOutputNull::Run () {

	VEXOAudioOutputNull::Clock clock = sClock.load ();
	uint32_t slice = ( uint32_t )( this->mSampleRate * SLICE_SECONDS );
	if ( slice == 0 ) slice = 1;
	std::vector < int16_t > out (( size_t )slice * this->mChannels );

	double start = Now ( clock );
	uint64_t taken = 0;
	while ( !this->mStopping ) {
		double elapsed = Now ( clock ) - start;
		uint64_t due = elapsed > 0.0 ? ( uint64_t )( elapsed * this->mSampleRate ) : 0;
		while (( taken + slice <= due ) && !this->mStopping ) {
			this->Render ( slice, out.data ());
			taken += slice;
		}
		std::unique_lock < std::mutex > lock ( this->mMutex );
		this->mWake.wait_for ( lock, POLL_INTERVAL, [ this ] { return this->mStopping.load (); });
	}
}

//----------------------------------------------------------------//
void VEXOAudioOutputNull::SetClock ( Clock clock ) {
	sClock = clock;
}

//----------------------------------------------------------------//
void VEXOAudioOutputNull::Start () {

	if ( !this->mThread.joinable ()) {
		this->mStopping = false;
		this->mThread = std::thread ( &VEXOAudioOutputNull::Run, this );
	}
	this->mRunning = true;
}

//----------------------------------------------------------------//
void VEXOAudioOutputNull::Stop () {

	if ( this->mThread.joinable ()) {
		{
			std::lock_guard < std::mutex > lock ( this->mMutex );
			this->mStopping = true;
		}
		this->mWake.notify_all ();
		this->mThread.join ();
	}
	this->mRunning = false;
}

//----------------------------------------------------------------//
VEXOAudioOutputNull::~VEXOAudioOutputNull () {

	this->Stop ();
}
