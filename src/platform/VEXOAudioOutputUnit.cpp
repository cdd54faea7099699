// VEXOAudioOutputUnit: the output unit's format, render callback and backend.
#include "platform/VEXOAudioOutputUnit.h"
#include "platform/VEXOAudioOutputNull.h"
#include "platform/VEXOAudioOutputSDL.h"

#include <cstdlib>
#include <cstring>

namespace {

// Tells an explicit choice of BACKEND_DEVICE from the same value as default, so the environment
// cannot override a host that called SetBackend.
bool sBackendChosen = false;
VEXOAudioOutputUnit::Backend sBackend = VEXOAudioOutputUnit::BACKEND_DEVICE;

} // namespace

//----------------------------------------------------------------//
std::unique_ptr < VEXOAudioOutputUnit > VEXOAudioOutputUnit::Create () {

	Backend backend = sBackend;
	if ( !sBackendChosen ) {
		const char* choice = getenv ( "VEXO_AUDIO_OUTPUT" );
		// Any other value, or none, leaves the default backend in place.
		if ( choice && ( strcmp ( choice, "null" ) == 0 )) {
			backend = BACKEND_NULL_SINK;
		}
	}
	switch ( backend ) {
		case BACKEND_DEVICE:	return std::unique_ptr < VEXOAudioOutputUnit >( new VEXOAudioOutputSDL ());
		case BACKEND_NULL_SINK:	return std::unique_ptr < VEXOAudioOutputUnit >( new VEXOAudioOutputNull ());
		// Leaves the switch for the plain base unit below, which has no thread of its own.
		case BACKEND_PULLED:	break;
	}
	return std::unique_ptr < VEXOAudioOutputUnit >( new VEXOAudioOutputUnit ());
}

//----------------------------------------------------------------//
void VEXOAudioOutputUnit::Render ( uint32_t frames, int16_t* out ) {

	if ( this->mCallback ) {
		this->mCallback ( this->mReference, frames, this->mChannels, out );
	}
	else {
		// The caller's buffer may hold old samples, so it is cleared in full: 512 stereo frames
		// are 2048 bytes.
		memset ( out, 0, ( size_t )frames * this->mChannels * sizeof ( int16_t ));
	}
}

//----------------------------------------------------------------//
void VEXOAudioOutputUnit::SetBackend ( Backend backend ) {
	// Read only by Create, so units that already exist keep their backend.
	sBackend = backend;
	sBackendChosen = true;
}

//----------------------------------------------------------------//
void VEXOAudioOutputUnit::SetRenderCallback ( RenderCallback callback, void* reference ) {
	// Render reads both fields without a lock, so set the pair before the unit starts.
	this->mCallback = callback;
	this->mReference = reference;
}

//----------------------------------------------------------------//
void VEXOAudioOutputUnit::SetStreamFormat ( double sampleRate, uint32_t channels ) {
	// Set before Initialize, where the SDL unit reads both values to open its device.
	this->mSampleRate = sampleRate;
	this->mChannels = channels;
}
