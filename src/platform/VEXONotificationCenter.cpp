// VEXONotificationCenter: scheduling and firing local notifications.
#include "platform/VEXONotificationCenter.h"

#include <algorithm>

//----------------------------------------------------------------//
void VEXONotificationCenter::Schedule ( const LocalNotification& notification, double delay ) {

	// A serial, not an index, goes into the callback because positions shift. With serials 0, 1
	// and 2 waiting, firing 0 moves 2 from index 2 to 1, yet its serial still finds it.
	uint64_t serial = this->mNextSerial++;
	this->mScheduled.push_back ( notification );
	this->mSerials.push_back ( serial );

	this->mRunLoop.Post ([ this, serial ]() {
		auto found = std::find ( this->mSerials.begin (), this->mSerials.end (), serial );
		if ( found == this->mSerials.end ()) return;
		size_t index = ( size_t )( found - this->mSerials.begin ());
		// Copied out first, since the erase destroys the entry. Both vectors lose the same index,
		// which keeps them parallel.
		LocalNotification fired = this->mScheduled [ index ];
		this->mScheduled.erase ( this->mScheduled.begin () + ( long )index );
		this->mSerials.erase ( found );

		this->mBadgeNumber = fired.mBadgeNumber;
		this->mFired.push_back ( fired );
		this->Show ( fired );
	}, delay > 0.0 ? delay : 0.0, this );
}

//----------------------------------------------------------------//
VEXONotificationCenter::VEXONotificationCenter ( VEXORunLoop& runLoop ) :
	mRunLoop ( runLoop ) {
}

//----------------------------------------------------------------//
VEXONotificationCenter::~VEXONotificationCenter () {

	// The posted callbacks capture this, which Schedule also passes as their owner, so they are
	// withdrawn here.
	this->mRunLoop.CancelOwner ( this );
}
