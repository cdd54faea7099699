// RThread: starting the POSIX thread and joining it.
#include "audio/RThread.h"

namespace KWOB {

//----------------------------------------------------------------//
RThread::~RThread () {
	if ( this->mStarted ) {
		pthread_join ( this->mThread, nullptr );
	}
}

//----------------------------------------------------------------//
bool RThread::start () {

	this->mShouldStop = false;
	// Set before the thread exists, so that nobody starts a second one while
	// the first has not reached its run yet.
	this->mRunning = true;
	if ( pthread_create ( &this->mThread, nullptr, Starter, this ) != 0 ) {
		this->mRunning = false;
		return false;
	}
	this->mStarted = true;
	return true;
}

//----------------------------------------------------------------//
void* RThread::Starter ( void* thread ) {

	RThread* self = static_cast < RThread* >( thread );
	self->run ();
	self->mRunning = false;
	return nullptr;
}

} // namespace KWOB
