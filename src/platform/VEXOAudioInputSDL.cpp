// VEXOAudioInputSDL: opening SDL's capture device and keeping its latest second of frames.
#include "platform/VEXOAudioInputSDL.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

//----------------------------------------------------------------//
VEXOAudioInputSDL::VEXOAudioInputSDL ( const VEXOAudioStreamFormat& format, InputCallback callback, void* user ) :
	VEXOAudioInputThread ( format, callback, user ) {
}

//----------------------------------------------------------------//
VEXOAudioInputSDL::~VEXOAudioInputSDL () {

	// Comes first because Read, which the recording side calls, uses mRecorded and its lock, and
	// these go with this object. Closing the device then ends SDL's calls of FillRecorded, which
	// uses them too.
	this->Join ();
	if ( this->mDevice ) {
		SDL_CloseAudioDevice ( this->mDevice );
	}
	// SDL counts the starts of a subsystem, so only a start that succeeded may be undone. It can
	// be set without a device, when opening that failed.
	if ( this->mSubsystemStarted ) {
		SDL_QuitSubSystem ( SDL_INIT_AUDIO );
	}
}

//----------------------------------------------------------------//
void VEXOAudioInputSDL::FillRecorded ( void* queue, Uint8* stream, int bytes ) {

	VEXOAudioInputSDL* self = static_cast < VEXOAudioInputSDL* >( queue );
	// Counted in samples, not frames: 44100 Hz stereo keeps 88200.
	const size_t kept = ( size_t )self->GetFormat ().mSampleRate * self->GetFormat ().mChannelsPerFrame;
	const int16_t* samples = reinterpret_cast < const int16_t* >( stream );
	size_t count = ( size_t )bytes / sizeof ( int16_t );

	// SDL calls this on its own audio thread, while Read and Stop use the same samples from
	// others.
	std::lock_guard < std::mutex > lock ( self->mRecordedLock );
	self->mRecorded.insert ( self->mRecorded.end (), samples, samples + count );
	if ( self->mRecorded.size () > kept ) {
		// Whole frames only, so channels stay in step.
		size_t surplus = self->mRecorded.size () - kept;
		// With two channels a surplus of 5 drops 4 samples; dropping 5 would swap left and right
		// from then on.
		surplus -= surplus % self->GetFormat ().mChannelsPerFrame;
		self->mRecorded.erase ( self->mRecorded.begin (), self->mRecorded.begin () + ( ptrdiff_t )surplus );
	}
}

//----------------------------------------------------------------//
bool VEXOAudioInputSDL::Open () {

	if ( SDL_InitSubSystem ( SDL_INIT_AUDIO ) != 0 ) {
		fprintf ( stderr, "Audio input: %s; recording a tone\n", SDL_GetError ());
		return false;
	}
	this->mSubsystemStarted = true;

	SDL_AudioSpec wanted;
	SDL_zero ( wanted );
	wanted.freq = ( int )this->GetFormat ().mSampleRate;
	// The machine's own byte order, since FillRecorded and Read handle the samples as int16_t,
	// although the queue's format is big-endian.
	wanted.format = AUDIO_S16SYS;
	// Fits a Uint8, as Create admits at most MAX_CHANNELS.
	wanted.channels = ( Uint8 )this->GetFormat ().mChannelsPerFrame;
	wanted.samples = 1024;
	wanted.callback = FillRecorded;
	wanted.userdata = this;

	// No changes allowed: SDL converts from whatever the device records.
	SDL_AudioSpec obtained;
	// SDL opens a device paused, so nothing is recorded before Start.
	this->mDevice = SDL_OpenAudioDevice ( nullptr, 1, &wanted, &obtained, 0 );
	if ( !this->mDevice ) {
		fprintf ( stderr, "Audio input: %s; recording a tone\n", SDL_GetError ());
		return false;
	}
	return true;
}

//----------------------------------------------------------------//
uint32_t VEXOAudioInputSDL::Read ( int16_t* out, uint32_t frames ) {

	const uint32_t channels = this->GetFormat ().mChannelsPerFrame;
	std::lock_guard < std::mutex > lock ( this->mRecordedLock );
	// Does not wait for more: asked for 512 stereo frames with 600 samples held, it copies those
	// 600 and returns 300. With nothing held it returns 0.
	uint32_t available = ( uint32_t )std::min < size_t >( frames, this->mRecorded.size () / channels );
	size_t count = ( size_t )available * channels;
	std::copy ( this->mRecorded.begin (), this->mRecorded.begin () + ( ptrdiff_t )count, out );
	this->mRecorded.erase ( this->mRecorded.begin (), this->mRecorded.begin () + ( ptrdiff_t )count );
	return available;
}

//----------------------------------------------------------------//
bool VEXOAudioInputSDL::Start () {

	SDL_PauseAudioDevice ( this->mDevice, 0 );
	return VEXOAudioInputThread::Start ();
}

//----------------------------------------------------------------//
void VEXOAudioInputSDL::Stop () {

	// Zero when Open failed, so there is nothing to pause.
	if ( this->mDevice ) {
		SDL_PauseAudioDevice ( this->mDevice, 1 );
	}
	VEXOAudioInputThread::Stop ();
	std::lock_guard < std::mutex > lock ( this->mRecordedLock );
	// Otherwise the next Start would begin with up to a second of sound from before the stop.
	this->mRecorded.clear ();
}
