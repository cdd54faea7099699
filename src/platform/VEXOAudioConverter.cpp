// VEXOAudioConverter: sample-rate conversion of frames pulled from a reader.
#include "platform/VEXOAudioConverter.h"

#include <samplerate.h>

#include <cmath>

namespace {

// Input frames the converter pulls from its reader at a time.
const long INPUT_FRAMES = 1024;

} // namespace

//----------------------------------------------------------------//
VEXOAudioConverter::~VEXOAudioConverter () {
	if ( this->mState ) {
		src_delete ( this->mState );
	}
}

//----------------------------------------------------------------//
bool VEXOAudioConverter::Init ( uint32_t channels, double inputRate, double outputRate, Reader reader, void* user ) {

	if ( this->mState ) {
		src_delete ( this->mState );
		this->mState = nullptr;
	}
	if ( !( channels > 0 ) || !( inputRate > 0.0 ) || !( outputRate > 0.0 ) || !reader ) return false;

	this->mReader = reader;
	this->mUser = user;
	this->mChannels = channels;
	this->mInputEnded = false;
	this->mRatio = outputRate / inputRate;
	if ( !src_is_valid_ratio ( this->mRatio )) return false;
	if ( this->mRatio == 1.0 ) return true;

	int error = 0;
	this->mState = src_callback_new ( Supply, SRC_SINC_MEDIUM_QUALITY, ( int )channels, &error, this );
	if ( !this->mState ) return false;
	this->mInput.resize (( size_t )INPUT_FRAMES * channels );
	return true;
}

//----------------------------------------------------------------//
long VEXOAudioConverter::Read ( float* out, long frames ) {

	if ( frames <= 0 || !this->mReader ) return 0;
	if ( !this->mState ) return this->Pull ( out, frames );
	long read = src_callback_read ( this->mState, this->mRatio, frames, out );
	return read > 0 ? read : 0;
}

//----------------------------------------------------------------//
void VEXOAudioConverter::Reset () {
	this->mInputEnded = false;
	if ( this->mState ) {
		src_reset ( this->mState );
	}
}

//----------------------------------------------------------------//
long VEXOAudioConverter::Pull ( float* out, long frames ) {

	// Once the input has ended it stays ended until a reset: the resampler
	// spins for ever on input that resumes after it was told of the end.
	if ( this->mInputEnded ) return 0;
	long read = this->mReader ( this->mUser, out, frames );
	if ( read > 0 ) return read;
	this->mInputEnded = true;
	return 0;
}

//----------------------------------------------------------------//
long VEXOAudioConverter::Supply ( void* converter, float** data ) {

	VEXOAudioConverter* self = static_cast < VEXOAudioConverter* >( converter );
	*data = self->mInput.data ();
	return self->Pull ( self->mInput.data (), INPUT_FRAMES );
}
