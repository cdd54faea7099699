// KWOB::System: setting up the session and output unit, and the render call that mixes and soft-clips.
#include "audio/KWOBSystem.h"
#include "core/VEXOConvert.h"
#include "core/VEXOLogMgr.h"
#include "platform/VEXOAudioSession.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace KWOB {

namespace {

// Stays null until initialize has finished setUp, so get and require never hand out a system that
// still lacks its output unit or format.
System* sSystem = nullptr;

// The soft clip's scale: a full-scale sine of amplitude 1 peaks at
// atan ( 2 ) × this, about 23,107.
const float OUTPUT_SCALE = 20870.69921875f;

} // namespace

//----------------------------------------------------------------//
System* System::get () {
	return sSystem;
}

//----------------------------------------------------------------//
uint32_t System::getFramesPerBuffer () {
	// Asks the session for the duration now in force, which may differ from the one setUp
	// preferred. 0.015625 s at 32000 Hz gives 500 frames.
	double duration = VEXOAudioSession::Get ().GetCurrentIOBufferDuration ();
	return VEXOConvert::ToUnsigned < uint32_t >( duration * this->mOutputFormat.mSampleRate );
}

//----------------------------------------------------------------//
uint32_t System::getSampleRate () const {
	return VEXOConvert::ToUnsigned < uint32_t >( this->mOutputFormat.mSampleRate );
}

//----------------------------------------------------------------//
System* System::initialize ( uint32_t sampleRate, uint32_t framesPerBuffer, uint32_t options ) {

	if ( sSystem ) return sSystem;

	System* system = new System ();
	// Has to come first: getFramesPerBuffer and getNumOutputChannels below read the rate and
	// channel count it stores, and Start needs the unit it creates.
	system->setUp ( sampleRate, framesPerBuffer, options );
	sSystem = system;
	// Reserved before Start, so that render calls of the expected length need no allocation in the
	// mixing pass; a longer one still grows the buffer in mix.
	system->mSystemData.reserveMixBuffer (( size_t )system->getFramesPerBuffer () * system->getNumOutputChannels ());
	system->mOutputUnit->Start ();
	return system;
}

//----------------------------------------------------------------//
void System::Interrupted ( void* system, uint32_t state ) {

	System* self = static_cast < System* >( system );
	VEXOAudioSession& session = VEXOAudioSession::Get ();
	// Any state other than the beginning is taken as the end of the interruption.
	if ( state == VEXOAudioSession::INTERRUPTION_BEGIN ) {
		session.SetActive ( false );
		self->mOutputUnit->Stop ();
	}
	else {
		// The platform stops the output during an interruption: without a
		// restart the game would stay silent afterwards.
		session.SetActive ( true );
		self->mOutputUnit->Start ();
	}
}

//----------------------------------------------------------------//
void System::Render ( void* system, uint32_t frames, uint32_t channels, int16_t* out ) {
	static_cast < System* >( system )->render ( frames, channels, out );
}

//----------------------------------------------------------------//
void System::render ( uint32_t frames, uint32_t channels, int16_t* out ) {

	// Silence returns before mix, so the sounds do not advance. With zero channels the size is 0
	// and nothing is written.
	if ( !this->mActive || ( channels == 0 )) {
		memset ( out, 0, ( size_t )frames * channels * sizeof ( int16_t ));
		return;
	}

	if ( frames == 0 ) return;

	// The mix is always stereo, whatever the output takes.
	const uint32_t mixChannels = 2;
	// Grows to the longest call so far and never shrinks. Old samples left in it do no harm, since
	// mix clears the part it uses.
	if ( this->mRenderBuffer.size () < ( size_t )frames * mixChannels ) {
		this->mRenderBuffer.resize (( size_t )frames * mixChannels );
	}
	this->mSystemData.mix ( mixChannels, this->mRenderBuffer.data (), frames );

	// Read once, so one call has a single gain throughout; a volume set meanwhile is heard from
	// the next call.
	const float gain = this->mSystemData.getVolume ();
	for ( uint32_t j = 0; j < channels; ++j ) {
		// Turns planes into interleaved samples. With 512 frames the left plane starts at 0 and
		// the right at 512; output channels past the second repeat the right one.
		const float* mixed = this->mRenderBuffer.data () + ( size_t )std::min ( j, mixChannels - 1 ) * frames;
		int16_t* sample = out + j;
		for ( uint32_t i = 0; i < frames; ++i ) {
			*sample = toOutputSample ( gain * mixed [ i ]);
			sample += channels;
		}
	}
}

//----------------------------------------------------------------//
System* System::require ( const char* operation ) {

	if ( sSystem ) return sSystem;
	// Without a log manager the message goes to stderr, so a call made too early is still
	// reported.
	if ( GetGlobal < VEXOLogMgr >()) {
		VEXOPrint ( "%s: the sound system is not initialized\n", operation );
	}
	else {
		fprintf ( stderr, "%s: the sound system is not initialized\n", operation );
	}
	return nullptr;
}

//----------------------------------------------------------------//
void System::setUp ( uint32_t sampleRate, uint32_t framesPerBuffer, uint32_t options ) {

	VEXOAudioSession& session = VEXOAudioSession::Get ();
	session.Initialize ( Interrupted, this );
	session.SetActive ( true );
	session.SetCategory (( options & RECORDABLE ) ? VEXOAudioSession::CATEGORY_PLAY_AND_RECORD : VEXOAudioSession::CATEGORY_AMBIENT_SOUND );
	session.AddPropertyListener ( VEXOAudioSession::PROPERTY_AUDIO_INPUT_AVAILABLE, PropertyChanged, this );
	session.AddPropertyListener ( VEXOAudioSession::PROPERTY_AUDIO_ROUTE_CHANGE, PropertyChanged, this );
	// Sound from the loudspeaker rather than the earpiece.
	if ( session.GetRoute () == "ReceiverAndMicrophone" ) {
		session.SetOverrideRoute ( VEXOAudioSession::OVERRIDE_ROUTE_SPEAKER );
	}
	// One frame more than asked for: 512 frames at 44100 Hz request 513 / 44100, about 11.63 ms
	// rather than 11.61.
	session.SetPreferredIOBufferDuration (( float )(( double )framesPerBuffer + 1.0 ) / ( float )sampleRate );

	this->mOutputFormat.mSampleRate = ( double )sampleRate;
	this->mOutputFormat.mFormatID = VEXOAudioStreamFormat::FORMAT_LINEAR_PCM;
	this->mOutputFormat.mFormatFlags = VEXOAudioStreamFormat::FLAG_IS_SIGNED_INTEGER | VEXOAudioStreamFormat::FLAG_IS_PACKED;
	// Two channels of 16 bits make 4 bytes a frame, and a packet holds one frame, so these sizes
	// must change together with the channel count or bit depth.
	this->mOutputFormat.mBytesPerPacket = 4;
	this->mOutputFormat.mFramesPerPacket = 1;
	this->mOutputFormat.mBytesPerFrame = 4;
	this->mOutputFormat.mChannelsPerFrame = 2;
	this->mOutputFormat.mBitsPerChannel = 16;

	this->mOutputUnit = VEXOAudioOutputUnit::Create ();
	this->mOutputUnit->SetStreamFormat ( this->mOutputFormat.mSampleRate, this->mOutputFormat.mChannelsPerFrame );
	this->mOutputUnit->SetRenderCallback ( Render, this );
	this->mOutputUnit->Initialize ();
}

//----------------------------------------------------------------//
int16_t System::toOutputSample ( float sample ) {

	// The curve works on the magnitude and the sign is put back after, so both halves clip alike:
	// 0.5 gives atan ( 1 ) × scale, stored as 16391, and -0.5 gives -16391.
	float magnitude = atanf ( 2.0f * fabsf ( sample )) * OUTPUT_SCALE;
	float scaled = std::signbit ( sample ) ? -magnitude : magnitude;
	// Must precede the cast, as converting a NaN to an integer is undefined.
	if ( std::isnan ( scaled )) return 0;
	// Only past |sample| ≈ 628 does the curve leave the 16-bit range.
	int32_t value = ( int32_t )scaled;
	// The curve levels off near 32783, just above the range, so even an infinite sample ends here
	// at 32767 instead of wrapping to a negative value.
	if ( value > 32767 ) value = 32767;
	if ( value < -32768 ) value = -32768;
	return ( int16_t )value;
}

} // namespace KWOB
