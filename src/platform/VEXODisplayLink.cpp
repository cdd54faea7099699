// VEXODisplayLink: refreshes as run-loop tasks, each posting the next.
#include "platform/VEXODisplayLink.h"

#include <algorithm>

// Calls a target at a steady pace through run-loop tasks. Start sets the interval and the first
// due time, Schedule keeps the one waiting task in mPending, and Stop cancels it. The task holds a
// bare this, so the destructor must stop the link.
const double VEXODisplayLink::MANUAL = -1.0;

//----------------------------------------------------------------//
// The target may stop the link or destroy what it draws; a copy of it runs.
void VEXODisplayLink::Fire () {

	if ( !this->mRunning ) return;
	VEXORunLoop::Task target = this->mTarget;
	target ();
}

//----------------------------------------------------------------//
void VEXODisplayLink::Schedule () {

	if ( this->mRefreshInterval < 0.0 ) return;

	double now = this->mRunLoop.GetTime ();
	// With an interval of 0.1 and 5.0 last due, a call at 5.02 waits 0.08 until 5.1; one at 5.3 is
	// late and is due at once.
	this->mNextDue = std::max ( this->mNextDue + this->mInterval, now );
	this->mPending = this->mRunLoop.Post ([ this ]() {
		// The next refresh is posted before the target runs, so a Stop inside the target cancels
		// it. Nothing may touch this after Fire, as the target may have destroyed the link.
		this->mPending = VEXORunLoop::NO_ID;
		this->Schedule ();
		this->Fire ();
	}, this->mNextDue - now );
}

//----------------------------------------------------------------//
void VEXODisplayLink::Start ( VEXORunLoop::Task target, int frameInterval ) {

	if ( this->mRunning ) return;
	this->mRunning = true;
	this->mTarget = std::move ( target );
	this->mInterval = this->mRefreshInterval * std::max ( frameInterval, 1 );
	this->mNextDue = this->mRunLoop.GetTime ();
	this->Schedule ();
}

//----------------------------------------------------------------//
void VEXODisplayLink::Stop () {

	this->mRunning = false;
	this->mRunLoop.Cancel ( this->mPending );
	this->mPending = VEXORunLoop::NO_ID;
}

//----------------------------------------------------------------//
VEXODisplayLink::VEXODisplayLink ( VEXORunLoop& runLoop, double refreshInterval ) :
	mRunLoop ( runLoop ),
	mRefreshInterval ( refreshInterval ) {
}

//----------------------------------------------------------------//
VEXODisplayLink::~VEXODisplayLink () {
	this->Stop ();
}
