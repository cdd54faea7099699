// VEXODisplayLink: calls its target once per display refresh, from the run
// loop. A refresh comes every interval seconds; an interval of 0 gives one
// every run-loop pass (frames back to back, or paced by a swap that waits
// for the display). A manual link fires only when told to, as tests do.
#pragma once

#include "platform/VEXORunLoop.h"

class VEXODisplayLink {
public:

	static const double MANUAL;		// as an interval: never fires by itself

	//----------------------------------------------------------------//
					VEXODisplayLink		( VEXORunLoop& runLoop, double refreshInterval );
					~VEXODisplayLink	();

	VEXODisplayLink ( const VEXODisplayLink& ) = delete;
	VEXODisplayLink& operator= ( const VEXODisplayLink& ) = delete;

	// Calls the target now, as a refresh would, when the link is running.
	void			Fire				();
	bool			IsRunning			() const { return this->mRunning; }
	// Fires every frameInterval refreshes from the next one on; nothing when
	// already running.
	void			Start				( VEXORunLoop::Task target, int frameInterval );
	// No refresh reaches the target after this, also when called by it.
	void			Stop				();

private:
	// Posts the next refresh. A late refresh starts the schedule over from
	// now rather than making the following ones hurry.
	void			Schedule			();

	VEXORunLoop&		mRunLoop;
	double				mRefreshInterval;
	double				mInterval = 0.0;		// between two calls of the target
	double				mNextDue = 0.0;
	bool				mRunning = false;
	VEXORunLoop::Task	mTarget;
	VEXORunLoop::ID		mPending = VEXORunLoop::NO_ID;
};
