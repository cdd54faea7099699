// VEXOAudioSession: the session's properties, route changes and interruptions.
#include "platform/VEXOAudioSession.h"

//----------------------------------------------------------------//
void VEXOAudioSession::AddPropertyListener ( uint32_t property, PropertyListener listener, void* data ) {
	// Entries are not checked for duplicates, so a listener added twice is called twice. Its data
	// must stay valid as long as routes are reported.
	this->mListeners.push_back ({ property, listener, data });
}

//----------------------------------------------------------------//
VEXOAudioSession& VEXOAudioSession::Get () {
	static VEXOAudioSession session;
	return session;
}

//----------------------------------------------------------------//
float VEXOAudioSession::GetCurrentIOBufferDuration () const {
	// The SDL output puts this back to 0 when it closes its device, and the preferred duration, or
	// the default of about 23 ms, applies again.
	if ( this->mHardwareDuration > 0.0f ) return this->mHardwareDuration;
	return this->mPreferredDuration > 0.0f ? this->mPreferredDuration : DEFAULT_IO_BUFFER_DURATION;
}

//----------------------------------------------------------------//
void VEXOAudioSession::Initialize ( InterruptionListener listener, void* data ) {
	// There is one slot, so a later call replaces the earlier listener.
	this->mInterruptionListener = listener;
	this->mInterruptionData = data;
}

//----------------------------------------------------------------//
void VEXOAudioSession::Interrupt ( uint32_t state ) {
	if ( this->mInterruptionListener ) {
		this->mInterruptionListener ( this->mInterruptionData, state );
	}
}

//----------------------------------------------------------------//
void VEXOAudioSession::SetRoute ( const char* route ) {
	// Stored before the calls below, so a listener that asks GetRoute sees the new route.
	// Listeners are called even if the route is unchanged.
	this->mRoute = route ? route : "";
	// A listener must not add another from within its call, since growing the vector can
	// invalidate this loop.
	for ( const Listener& listener : this->mListeners ) {
		if ( listener.mProperty == PROPERTY_AUDIO_ROUTE_CHANGE ) {
			listener.mFunction ( listener.mData, PROPERTY_AUDIO_ROUTE_CHANGE );
		}
	}
}
