// VEXOAudioOutputSDL: opening the SDL audio device and rendering into it, or falling back to the null sink.
#include "platform/VEXOAudioOutputSDL.h"
#include "platform/VEXOAudioSession.h"

#include <cmath>
#include <cstdio>

//----------------------------------------------------------------//
VEXOAudioOutputSDL::~VEXOAudioOutputSDL () {

	// Its thread renders through this unit.
	this->mNullSink.reset ();
	if ( this->mDevice ) {
		SDL_CloseAudioDevice ( this->mDevice );
		VEXOAudioSession::Get ().SetHardwareIOBufferDuration ( 0.0f );
	}
	if ( this->mSubsystemStarted ) {
		SDL_QuitSubSystem ( SDL_INIT_AUDIO );
	}
}

//----------------------------------------------------------------//
// Sounds still advance and end, as they would on a device.
void VEXOAudioOutputSDL::FallBack () {

	fprintf ( stderr, "Audio output: %s; playing nothing\n", SDL_GetError ());
	this->mNullSink.reset ( new VEXOAudioOutputNull ());
	this->mNullSink->SetStreamFormat ( this->mSampleRate, this->mChannels );
	this->mNullSink->SetRenderCallback ( RenderThrough, this );
}

//----------------------------------------------------------------//
void VEXOAudioOutputSDL::FillDevice ( void* unit, Uint8* stream, int bytes ) {

	VEXOAudioOutputSDL* self = static_cast < VEXOAudioOutputSDL* >( unit );
	uint32_t frames = ( uint32_t )bytes / ( self->mChannels * sizeof ( int16_t ));
	self->Render ( frames, reinterpret_cast < int16_t* >( stream ));
}

//----------------------------------------------------------------//
bool VEXOAudioOutputSDL::Initialize () {

	if ( this->mDevice || this->mNullSink ) return true;

	if ( !this->mSubsystemStarted ) {
		if ( SDL_InitSubSystem ( SDL_INIT_AUDIO ) != 0 ) {
			this->FallBack ();
			return true;
		}
		this->mSubsystemStarted = true;
	}

	// The device is asked for the buffer the session prefers, in whole frames.
	VEXOAudioSession& session = VEXOAudioSession::Get ();
	float preferred = session.GetPreferredIOBufferDuration ();
	double frames = std::floor (( preferred > 0.0f ? preferred : VEXOAudioSession::DEFAULT_IO_BUFFER_DURATION ) * this->mSampleRate );

	SDL_AudioSpec wanted;
	SDL_zero ( wanted );
	wanted.freq = ( int )this->mSampleRate;
	wanted.format = AUDIO_S16SYS;
	wanted.channels = ( Uint8 )this->mChannels;
	wanted.samples = ( Uint16 )( frames >= 1.0 && frames <= 32768.0 ? frames : 1024.0 );
	wanted.callback = FillDevice;
	wanted.userdata = this;

	// No changes allowed: SDL converts to whatever the device really takes.
	SDL_AudioSpec obtained;
	this->mDevice = SDL_OpenAudioDevice ( nullptr, 0, &wanted, &obtained, 0 );
	if ( !this->mDevice ) {
		this->FallBack ();
		return true;
	}
	session.SetHardwareIOBufferDuration (( float )obtained.samples / ( float )obtained.freq );
	return true;
}

//----------------------------------------------------------------//
void VEXOAudioOutputSDL::RenderThrough ( void* unit, uint32_t frames, uint32_t channels, int16_t* out ) {

	static_cast < VEXOAudioOutputSDL* >( unit )->Render ( frames, out );
}

//----------------------------------------------------------------//
// The device, or the null sink in its place, pauses and resumes with the unit.
void VEXOAudioOutputSDL::SetRunning ( bool running ) {

	if ( this->mDevice ) {
		SDL_PauseAudioDevice ( this->mDevice, running ? 0 : 1 );
	}
	if ( this->mNullSink ) {
		running ? this->mNullSink->Start () : this->mNullSink->Stop ();
	}
	this->mRunning = running;
}

//----------------------------------------------------------------//
void VEXOAudioOutputSDL::Start () {
	this->SetRunning ( true );
}

//----------------------------------------------------------------//
void VEXOAudioOutputSDL::Stop () {
	this->SetRunning ( false );
}
