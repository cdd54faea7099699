// VEXOPlatformSurfaceFake: handing out the injected answers.
#include "platform/VEXOPlatformSurfaceFake.h"

//----------------------------------------------------------------//
bool VEXOPlatformSurfaceFake::Open ( const Config& config ) {

	this->mConfig = config;
	this->mIsOpen = this->mOpenResult;
	return this->mOpenResult;
}

//----------------------------------------------------------------//
bool VEXOPlatformSurfaceFake::PollEvent ( VEXOSurfaceEvent& event ) {

	if ( this->mEvents.empty ()) return false;
	event = this->mEvents.front ();
	this->mEvents.pop_front ();
	return true;
}

//----------------------------------------------------------------//
bool VEXOPlatformSurfaceFake::ReadPixels ( std::vector < uint8_t >& pixels ) {

	if ( !this->mIsOpen ) return false;
	pixels = this->mPixels;
	return true;
}
