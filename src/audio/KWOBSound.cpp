// KWOB::Sound: creating sounds, their play state and settings, and mixing one into the output.
#include "audio/KWOBSound.h"
#include "audio/ExtAudioFileSource.h"
#include "audio/KWOBSystem.h"
#include "audio/MemoryAudioSource.h"
#include "audio/OggAudioSource.h"
#include "foundation/tq_vfs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace KWOB {

// Creates sounds from files or from samples, and holds the state that the controls change while
// the mixer reads. Play state and volume are atomics; position and loop settings are plain fields
// under the system's lock, which mixInto and rewindLocked leave to their caller. A file held in
// memory is decoded once and its source shared, each sound keeping its own position. Once destroy
// has cleared mData, the controls do nothing and the getters return zero or false.
typedef std::lock_guard < RCriticalSection > ScopedLock;

namespace {

// An Ogg file goes to the Ogg reader by its first bytes, whatever its name:
// the platform's reader would take it too, and leak what it made of one it
// then refuses. Otherwise the name decides, a case-sensitive ".ogg"
// anywhere in the path, also for a file that cannot be read (whose reader
// then says so).
bool IsOggFile ( const char* path ) {

	char magic [ 4 ] = {};
	size_t read = 0;
	if ( TQVfsFile* file = tq_fopen ( path, "rb" )) {
		read = tq_fread ( magic, 1, sizeof ( magic ), file );
		tq_fclose ( file );
	}
	// Either test is enough: a file named music.wav that starts with OggS goes to the Ogg reader,
	// and so does x.ogg.wav whatever it holds. A file shorter than four bytes is judged by its
	// name alone.
	return (( read == sizeof ( magic )) && ( memcmp ( magic, "OggS", sizeof ( magic )) == 0 )) || strstr ( path, ".ogg" );
}

//----------------------------------------------------------------//
BufferedAudioSource* NewSourceFor ( const char* path ) {
	if ( IsOggFile ( path )) return new OggAudioSource ();
	return new ExtAudioFileSource ();
}

// With a high of 0, as for a sound of no length, every value gives 0.
double Clamp ( double value, double low, double high ) {
	if ( !( value > low )) return low;	// NaN too
	return value < high ? value : high;
}

} // namespace

//----------------------------------------------------------------//
Sound::~Sound () {
	this->destroy ();
}

//----------------------------------------------------------------//
Sound* Sound::add ( SoundData* data ) {
	Sound* sound = new Sound ( data );
	System::get ()->getSystemData ().addSound ( sound );
	return sound;
}

//----------------------------------------------------------------//
Sound* Sound::create ( const char* path, bool loadIntoMemory ) {

	System* system = System::require ( "KWOB::Sound::create" );
	if ( !system || !path ) return nullptr;

	counted_ptr < BufferedAudioSource > source;
	Sound* cached = system->getSystemData ().getInMemorySound ( path );
	// Samples in memory stay put, so many sounds can read them at their own positions. A stream
	// erases what it delivers, so each streamed sound gets a source of its own, even when the same
	// path is already in memory.
	if ( cached && loadIntoMemory ) {
		source = cached->mData->mSource;
	}
	else {
		source = counted_ptr < BufferedAudioSource >( NewSourceFor ( path ));
	}
	// Also called on a shared source, where ExtAudioFileSource returns true at once because it is
	// loaded.
	if ( !source->Init ( path, loadIntoMemory )) return nullptr;

	SoundData* data = new SoundData ();
	data->mPath = path;
	data->mSource = source;
	return add ( data );
}

//----------------------------------------------------------------//
Sound* Sound::createFromMemory ( const SoundInfo& info, float* samples, bool copy ) {

	if ( !System::require ( "KWOB::Sound::createFromMemory" )) return nullptr;
	// Null samples are accepted only together with a frame count of 0, which makes an empty sound.
	if (( info.mChannels == 0 ) || ( !samples && info.mTotalFrames )) {
		fprintf ( stderr, "KWOB::Sound::createFromMemory: a sound needs channels and samples\n" );
		return nullptr;
	}
	SoundData* data = new SoundData ();
	data->mSource = counted_ptr < BufferedAudioSource >( new MemoryAudioSource ( info, samples, copy ));
	return add ( data );
}

//----------------------------------------------------------------//
bool Sound::decode ( const char* path, SoundInfo& info, std::vector < float >& samples ) {

	if ( !System::require ( "KWOB::Sound::decode" ) || !path ) return false;

	counted_ptr < BufferedAudioSource > source ( NewSourceFor ( path ));
	// Always loads into memory, since only then does the buffer hold the whole sound to hand over.
	// Init refuses a source without channels, so the divisions below have a divisor.
	if ( !source->Init ( path, true )) return false;

	// The decoded samples change hands: a sound is held in memory once.
	size_t channels = source->GetNumChannels ();
	source->TakeSamples ( samples );
	info = SoundInfo ();
	info.mBitsPerSample = 32;
	info.mChannels = ( uint32_t )channels;
	info.mSampleRate = source->GetSampleRate ();
	// The size counts floats over all channels: 96000 floats in stereo are 48000 frames, which at
	// 48000 Hz last 1 second.
	info.mTotalFrames = ( uint32_t )( samples.size () / channels );
	info.mLength = ( double )samples.size () / ( double )channels / info.mSampleRate;
	return true;
}

//----------------------------------------------------------------//
void Sound::destroy () {

	// A null mData marks a sound already destroyed, so calling destroy and then the destructor is
	// harmless.
	if ( !this->mData ) return;
	this->mData->mPlayState = STOPPED;
	this->setPosition ( 0.0 );
	// The sound leaves the system's list before its data is deleted, because mixInto uses mData
	// without testing it.
	System::get ()->getSystemData ().removeSound ( this );
	this->mData->mSource.release ();
	delete this->mData;
	this->mData = nullptr;
}

//----------------------------------------------------------------//
SoundInfo Sound::GetInfo () const {

	SoundInfo info;
	BufferedAudioSource* source = this->mData ? this->mData->mSource.get () : nullptr;
	if ( source ) {
		info.mBitsPerSample = source->GetBitsPerSample ();
		info.mChannels = source->GetNumChannels ();
		info.mSampleRate = source->GetSampleRate ();
		info.mLength = source->GetLength ();
	}
	return info;
}

//----------------------------------------------------------------//
double Sound::getPosition () const {

	if ( !this->mData ) return 0.0;
	// Positions are counted in frames at the rate fixed when the source was opened, so frame 24000
	// at 48000 Hz is 0.5 seconds.
	double rate = this->mData->mSource->GetFrameRate ();
	ScopedLock lock ( System::get ()->getSystemData ().getLock ());
	return rate > 0.0 ? ( double )this->mData->mState.mPosition / rate : 0.0;
}

//----------------------------------------------------------------//
float Sound::getVolume () const {
	return this->mData ? this->mData->mVolume.load () : 0.0f;
}

//----------------------------------------------------------------//
bool Sound::isLooping () const {
	if ( !this->mData ) return false;
	ScopedLock lock ( System::get ()->getSystemData ().getLock ());
	return this->mData->mState.mLooping;
}

//----------------------------------------------------------------//
bool Sound::isPaused () const {
	return this->mData && ( this->mData->mPlayState == PAUSED );
}

//----------------------------------------------------------------//
bool Sound::isPlaying () const {
	return this->mData && ( this->mData->mPlayState == PLAYING );
}

//----------------------------------------------------------------//
void Sound::mixInto ( float* out, uint32_t channels, uint32_t frames, std::vector < float >& scratch ) {

	// Held for the call, so a source shared with a sound being destroyed on
	// the main thread outlives this read.
	counted_ptr < BufferedAudioSource > source = this->mData->mSource;
	const float volume = this->mData->mVolume;

	uint32_t written = 0;
	int64_t read = -1;	// a call for no frames ends nothing
	// A read stops short at a loop end, so one call may take several. With 512 frames wanted and
	// 100 left before the loop end, the first read gives 100 and the next wraps and is asked for
	// 412.
	while ( written < frames ) {
		read = source->ReadFrames ( scratch.data (), channels, frames - written, this->mData->mState );
		if ( read <= 0 ) break;
		for ( uint32_t c = 0; c < channels; ++c ) {
			float* target = out + ( size_t )c * frames + written;
			// The channels in scratch lie as many frames apart as this read returned, while those
			// in out lie the full frames apart.
			const float* mixed = scratch.data () + ( size_t )c * read;
			for ( int64_t k = 0; k < read; ++k ) {
				target [ k ] += mixed [ k ] * volume;
			}
		}
		written += ( uint32_t )read;
	}
	// Only 0 means the sound is over. After -1 the stream is waiting for the loader: the sound
	// stays playing, the rest of this output gets nothing from it, and the next call tries again.
	if ( read == 0 ) {
		this->mData->mPlayState = STOPPED;
		this->rewindLocked ();
	}
}

//----------------------------------------------------------------//
void Sound::pause () {
	if ( !this->mData ) return;
	int32_t playing = PLAYING;
	// The exchange succeeds only from PLAYING, so a stopped sound does not become paused, nor does
	// one the mixer stops at this moment.
	this->mData->mPlayState.compare_exchange_strong ( playing, PAUSED );
}

//----------------------------------------------------------------//
void Sound::play () {

	if ( !this->mData ) return;
	// Playing a sound that already plays restarts it from the beginning; a paused one goes on from
	// where it was.
	if ( this->mData->mPlayState == PLAYING ) {
		this->setPosition ( 0.0 );
	}
	else {
		this->mData->mPlayState = PLAYING;
	}
}

//----------------------------------------------------------------//
void Sound::rewindLocked () {
	this->mData->mState.mPosition = 0;
	this->mData->mSource->SetPosition ( 0.0 );
}

//----------------------------------------------------------------//
void Sound::setLooping ( bool looping ) {
	if ( !this->mData ) return;
	ScopedLock lock ( System::get ()->getSystemData ().getLock ());
	this->mData->mState.mLooping = looping;
}

//----------------------------------------------------------------//
void Sound::setLoopPoints ( double start, double end ) {

	if ( !this->mData ) return;
	double length = this->mData->mSource->GetLengthSeconds ();
	double s = Clamp ( start, 0.0, length );
	double e = Clamp ( end, 0.0, length );
	// A start beyond the end leaves the earlier loop points as they were. Equal points clear the
	// region, so looping covers the whole sound. For a 10 second sound, 4 and 12 become 4 to 10,
	// while 11 and 12 both become 10 and clear it.
	if ( s > e ) return;

	ScopedLock lock ( System::get ()->getSystemData ().getLock ());
	this->mData->mState.mLoopStart = s < e ? s : 0.0;
	this->mData->mState.mLoopEnd = s < e ? e : 0.0;
}

//----------------------------------------------------------------//
void Sound::setPosition ( double seconds ) {

	if ( !this->mData ) return;
	BufferedAudioSource* source = this->mData->mSource.get ();
	double t = Clamp ( seconds, 0.0, source->GetLengthSeconds ());

	// The source's lock is taken inside the system's, the order the mixer
	// takes them in; the stream only records the seek, so this is brief.
	ScopedLock lock ( System::get ()->getSystemData ().getLock ());
	// The same product of time and rate is used for the state and for the stream's seek, so the
	// position reported matches the frames that arrive.
	this->mData->mState.mPosition = ( int64_t )( t * source->GetFrameRate ());
	source->SetPosition ( t );
}

//----------------------------------------------------------------//
// A NaN (an ease towards one) keeps the volume: clamping lets it through.
void Sound::setVolume ( float volume ) {
	if ( !this->mData || std::isnan ( volume )) return;
	this->mData->mVolume = std::min ( std::max ( volume, 0.0f ), 1.0f );
}

//----------------------------------------------------------------//
bool Sound::sharesInMemory ( const char* path ) const {
	// Only a source that is fully loaded qualifies, and the path must match exactly, character for
	// character.
	return this->mData && this->mData->mSource && this->mData->mSource->IsLoadedInMemory ()
		&& ( this->mData->mPath == path );
}

//----------------------------------------------------------------//
void Sound::stop () {
	if ( !this->mData ) return;
	// The state changes before the rewind, and the position returns to 0, so a later play starts
	// from the beginning.
	this->mData->mPlayState = STOPPED;
	this->setPosition ( 0.0 );
}

} // namespace KWOB
