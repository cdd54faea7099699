// RThread: a POSIX thread that runs the virtual run of its subclass.
#pragma once

#include <atomic>
#include <pthread.h>

namespace KWOB {

class RThread {
public:

	//----------------------------------------------------------------//
					RThread			() = default;
	// Joins a thread that is still running: stop it first.
	virtual			~RThread		();
					RThread			( const RThread& ) = delete;
	RThread&		operator=		( const RThread& ) = delete;

	// False when the thread cannot be created.
	bool			start			();

protected:

	std::atomic < bool >	mShouldStop { false };
	std::atomic < bool >	mRunning { false };
	pthread_t				mThread {};
	bool					mStarted = false;

	virtual void	run				() = 0;
	static void*	Starter			( void* thread );
};

} // namespace KWOB
