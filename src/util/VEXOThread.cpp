// VEXOThread: starting, stopping and joining a platform thread.
#include "util/VEXOThread.h"

#include <cmath>
#include <ctime>

//----------------------------------------------------------------//
uint32_t VEXOThread::GetState () {

	VEXOMutex::Scope lock ( this->mMutex );
	return this->mState;
}

//----------------------------------------------------------------//
void VEXOThread::Join () {

	// The handle is dropped after joining because a thread may be joined only once; a second call
	// finds none and returns.
	if ( this->mHandle ) {
		pthread_join ( *this->mHandle, nullptr );
		this->mHandle.reset ();
	}
}

//----------------------------------------------------------------//
bool VEXOThread::JoinWithin ( double seconds ) {

	if ( !this->mHandle ) return true;
	struct timespec deadline;
	// The timed join takes an absolute CLOCK_REALTIME moment, not a duration.
	clock_gettime ( CLOCK_REALTIME, &deadline );
	double whole = floor ( seconds );
	deadline.tv_sec += ( time_t )whole;
	deadline.tv_nsec += ( long )(( seconds - whole ) * 1e9 );
	// Waiting 2.75 s from a tv_nsec of 500000000 gives 1250000000, which carries into one more
	// second and 250000000.
	if ( deadline.tv_nsec >= 1000000000L ) {
		deadline.tv_sec += 1;
		deadline.tv_nsec -= 1000000000L;
	}
	bool joined = pthread_timedjoin_np ( *this->mHandle, nullptr, &deadline ) == 0;
	// Once detached, the thread can no longer be joined, yet it may still use this object.
	if ( !joined ) pthread_detach ( *this->mHandle );
	this->mHandle.reset ();
	return joined;
}

//----------------------------------------------------------------//
void* VEXOThread::Main ( void* thread ) {

	VEXOThread* self = static_cast < VEXOThread* >( thread );
	self->mFunc ( self->mData, *self );
	return nullptr;
}

//----------------------------------------------------------------//
bool VEXOThread::Start ( Func func, void* data, size_t stackSize ) {

	{
		// Released before Join, since the thread being waited for may need this mutex in GetState.
		VEXOMutex::Scope lock ( this->mMutex );
		if ( this->mState == RUNNING ) return true;
		this->mState = RUNNING;
	}
	// A thread that was stopped before is reaped before its successor starts.
	this->Join ();

	// Set before pthread_create, as Main reads both at once.
	this->mFunc = func;
	this->mData = data;

	pthread_attr_t attributes;
	pthread_attr_init ( &attributes );
	if ( stackSize ) {
		pthread_attr_setstacksize ( &attributes, stackSize );
	}
	// Held locally until creation succeeds, so mHandle only ever refers to a joinable thread.
	std::unique_ptr < pthread_t > handle ( new pthread_t ());
	int result = pthread_create ( handle.get (), &attributes, &VEXOThread::Main, this );
	pthread_attr_destroy ( &attributes );

	if ( result != 0 ) {
		VEXOMutex::Scope lock ( this->mMutex );
		this->mState = NEW;
		return false;
	}
	this->mHandle = std::move ( handle );
	return true;
}

//----------------------------------------------------------------//
void VEXOThread::Stop () {

	VEXOMutex::Scope lock ( this->mMutex );
	// A thread never started stays NEW.
	if ( this->mState == RUNNING ) {
		this->mState = STOPPING;
	}
}

//----------------------------------------------------------------//
VEXOThread::~VEXOThread () {

	// Join has no time limit, so the thread function must be told to return first.
	this->Stop ();
	this->Join ();
}
