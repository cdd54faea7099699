// VEXOPlatformSurfaceFake: handing out the injected answers.
#include "platform/VEXOPlatformSurfaceFake.h"

//----------------------------------------------------------------//
void VEXOPlatformSurfaceFake::Close () {

	// The config, present count and queued events are kept, so a test can still read them after
	// closing.
	this->mIsOpen = false;
	this->mHasFrameBuffer = false;
	this->mIsCurrent = false;
}

//----------------------------------------------------------------//
bool VEXOPlatformSurfaceFake::CreateFrameBuffer () {

	// Needs an open surface too: before Open this fails even with mFrameBufferResult true.
	this->mHasFrameBuffer = this->mIsOpen && this->mFrameBufferResult;
	return this->mHasFrameBuffer;
}

//----------------------------------------------------------------//
int VEXOPlatformSurfaceFake::GetBufferHeight () const {
	// The cast drops the fraction: 480 points at 1.5 give 720, 333 give 499 rather than 499.5.
	return this->mHasFrameBuffer ? ( int )( this->mConfig.mHeight * this->mConfig.mScale ) : 0;
}

//----------------------------------------------------------------//
int VEXOPlatformSurfaceFake::GetBufferWidth () const {
	return this->mHasFrameBuffer ? ( int )( this->mConfig.mWidth * this->mConfig.mScale ) : 0;
}

//----------------------------------------------------------------//
bool VEXOPlatformSurfaceFake::Open ( const Config& config ) {

	// Recorded even when the open is set to fail, so a test can check what was asked for.
	this->mConfig = config;
	this->mIsOpen = this->mOpenResult;
	this->mIsCurrent = this->mIsOpen;
	return this->mOpenResult;
}

//----------------------------------------------------------------//
bool VEXOPlatformSurfaceFake::PollEvent ( VEXOSurfaceEvent& event ) {

	// With an empty queue the caller's event is left untouched.
	if ( this->mEvents.empty ()) return false;
	event = this->mEvents.front ();
	this->mEvents.pop_front ();
	return true;
}

//----------------------------------------------------------------//
bool VEXOPlatformSurfaceFake::ReadPixels ( std::vector < uint8_t >& pixels ) {

	// On false the caller's pixels stay as they were; otherwise mPixels replaces them whatever its
	// length, unchecked against the buffer's size.
	if ( !this->mHasFrameBuffer ) return false;
	pixels = this->mPixels;
	return true;
}
