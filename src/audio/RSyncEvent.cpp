// RSyncEvent: signalling and waiting, with a signal kept until the next wait.
#include "audio/RSyncEvent.h"

namespace KWOB {

//----------------------------------------------------------------//
RSyncEvent::RSyncEvent () {
	pthread_mutex_init ( &this->mMutex, nullptr );
	pthread_cond_init ( &this->mCondition, nullptr );
}

//----------------------------------------------------------------//
RSyncEvent::~RSyncEvent () {
	pthread_mutex_destroy ( &this->mMutex );
	pthread_cond_destroy ( &this->mCondition );
}

//----------------------------------------------------------------//
void RSyncEvent::signal () {
	pthread_mutex_lock ( &this->mMutex );
	// Set under the mutex, so that a waiter cannot test the flag, miss the change and then sleep
	// through the broadcast.
	this->mSignalled = true;
	pthread_cond_broadcast ( &this->mCondition );
	pthread_mutex_unlock ( &this->mMutex );
}

//----------------------------------------------------------------//
void RSyncEvent::wait () {
	pthread_mutex_lock ( &this->mMutex );
	// The loop covers spurious wake-ups and several waiters: a broadcast wakes them all, the first
	// to get the mutex clears the flag, and the others go back to sleep.
	while ( !this->mSignalled ) {
		pthread_cond_wait ( &this->mCondition, &this->mMutex );
	}
	this->mSignalled = false;
	pthread_mutex_unlock ( &this->mMutex );
}

} // namespace KWOB
