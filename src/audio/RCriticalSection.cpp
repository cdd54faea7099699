// RCriticalSection: the mutex's set-up and tear-down.
#include "audio/RCriticalSection.h"

namespace KWOB {

//----------------------------------------------------------------//
RCriticalSection::~RCriticalSection () {
	if ( this->mCreated ) {
		pthread_mutex_destroy ( &this->mMutex );
	}
}

//----------------------------------------------------------------//
void RCriticalSection::init () {

	// Calling init again replaces the mutex, so no thread may hold it or wait for it then. The
	// constructor's call finds mCreated false and skips this.
	if ( this->mCreated ) {
		pthread_mutex_destroy ( &this->mMutex );
	}
	pthread_mutexattr_t attributes;
	pthread_mutexattr_init ( &attributes );
	pthread_mutex_init ( &this->mMutex, &attributes );
	// An initialised mutex no longer depends on its attributes object.
	pthread_mutexattr_destroy ( &attributes );
	this->mCreated = true;
	this->mLocked = false;
}

} // namespace KWOB
