// ReachabilityListener: the observer of one reachability object.
#include "vexo-iphone/ReachabilityListener.h"

#include "vexo-iphone/VXHIos.h"

//----------------------------------------------------------------//
void ReachabilityListener::reachabilityChanged ( VEXOReachability& sender ) {

	VXHIosSetConnectionType ( sender.GetStatus ());
}

//----------------------------------------------------------------//
void ReachabilityListener::startListener ( VEXOReachability& reachability ) {

	// Only one observer id is kept, so a second registration would overwrite the first and leave
	// it beyond the destructor's reach.
	if ( this->mReach ) return;
	this->mReach = &reachability;
	// The callback holds a bare this, so the destructor has to remove it.
	this->mObserver = reachability.AddObserver ([ this ]( VEXOReachability& sender ) {
		this->reachabilityChanged ( sender );
	});
	// Started last, with the observer already in place to hear the first change.
	reachability.StartNotifier ();
}

//----------------------------------------------------------------//
ReachabilityListener::ReachabilityListener () {
}

//----------------------------------------------------------------//
ReachabilityListener::~ReachabilityListener () {

	if ( this->mReach ) {
		this->mReach->RemoveObserver ( this->mObserver );
	}
}
