// RCriticalSection: the audio library's mutex (not recursive), with a flag
// its users set while they hold it, for inspection in a debugger. It has
// lock and unlock, so std::lock_guard holds it for a scope.
#pragma once

#include <pthread.h>

namespace KWOB {

class RCriticalSection {
public:

	//----------------------------------------------------------------//
					RCriticalSection	() { this->init (); }
	virtual			~RCriticalSection	();
					RCriticalSection	( const RCriticalSection& ) = delete;
	RCriticalSection& operator=			( const RCriticalSection& ) = delete;

	void			init				();
	// The flag changes only while the mutex is held, so that no two threads
	// ever write it at once.
	void			lock				() { pthread_mutex_lock ( &this->mMutex ); this->mLocked = true; }
	void			unlock				() { this->mLocked = false; pthread_mutex_unlock ( &this->mMutex ); }

private:

	pthread_mutex_t		mMutex;
	bool				mLocked = false;
	bool				mCreated = false;
};

} // namespace KWOB
