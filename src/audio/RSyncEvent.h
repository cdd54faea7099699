// RSyncEvent: a wake-up signal between threads. A signal that arrives while
// nobody waits is kept until the next wait, so a wake-up is never lost; any
// number of signals before a wait wake it once.
#pragma once

#include <pthread.h>

namespace KWOB {

class RSyncEvent {
public:

	//----------------------------------------------------------------//
					RSyncEvent		();
	virtual			~RSyncEvent		();
					RSyncEvent		( const RSyncEvent& ) = delete;
	RSyncEvent&		operator=		( const RSyncEvent& ) = delete;

	void			signal			();
	void			wait			();

private:

	pthread_mutex_t		mMutex;
	pthread_cond_t		mCondition;
	bool				mSignalled = false;
};

} // namespace KWOB
