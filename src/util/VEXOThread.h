// VEXOThread: a joinable platform thread with a three-valued state. The
// thread function watches IsRunning and returns once Stop was called.
#pragma once

#include "util/VEXOMutex.h"

#include <pthread.h>

#include <cstddef>
#include <cstdint>
#include <memory>

class VEXOThread {
public:

	enum {
		NEW			= 0,
		RUNNING		= 1,
		STOPPING	= 3,
	};

	typedef void ( *Func )( void* data, VEXOThread& thread );

	//----------------------------------------------------------------//
					VEXOThread			() = default;
					// Stops and joins: a thread never outlives the object it reads.
					~VEXOThread			();
					VEXOThread			( const VEXOThread& ) = delete;
	VEXOThread&		operator=			( const VEXOThread& ) = delete;

	uint32_t		GetState			();
	bool			IsRunning			() { return this->GetState () == RUNNING; }
	void			Join				();
	// Join, waiting no longer than that; false, with the thread let go to
	// end by itself, when it still runs then.
	bool			JoinWithin			( double seconds );
	// Does nothing while running. False, with the state back to NEW, when the
	// platform cannot create the thread; a later Start tries again.
	// stackSize 0 is the platform default.
	bool			Start				( Func func, void* data, size_t stackSize );
	void			Stop				();

private:
	static void*	Main				( void* thread );

	VEXOMutex		mMutex;
	uint32_t		mState = NEW;
	Func			mFunc = nullptr;
	void*			mData = nullptr;
	std::unique_ptr < pthread_t > mHandle;
};
