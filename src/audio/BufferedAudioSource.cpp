// BufferedAudioSource: loading into memory, streaming refills, looping and seeking, once for every decoder.
#include "audio/BufferedAudioSource.h"
#include "audio/BufferedAudioSourceThread.h"
#include "core/VEXOConvert.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <new>

namespace KWOB {

typedef std::lock_guard < RCriticalSection > ScopedLock;

namespace {

// The loader's decode array, kept between passes and grown as needed. The
// old one goes only once the new one is had: std::bad_alloc leaves it.
void ReserveScratch ( float*& scratch, size_t& scratchFloats, size_t floats ) {
	if ( scratchFloats < floats ) {
		float* grown = new float [ floats ];
		delete [] scratch;
		scratch = grown;
		scratchFloats = floats;
	}
}

} // namespace

//----------------------------------------------------------------//
BufferedAudioSource::~BufferedAudioSource () {
	this->Close ();
}

//----------------------------------------------------------------//
void BufferedAudioSource::CacheDescription () {
	this->mFrameRate = this->GetSampleRate ();
	this->mLengthSeconds = this->GetLength ();
}

//----------------------------------------------------------------//
void BufferedAudioSource::Close () {
	if ( this->mRegistered ) {
		BufferedAudioSourceThread::get ().remove ( this );
		this->mRegistered = false;
	}
}

//----------------------------------------------------------------//
size_t BufferedAudioSource::GetBufferedFrames () {
	ScopedLock lock ( this->mLock );
	return this->mBuffer.mChannels ? this->mBuffer.getBufferedFloats () / this->mBuffer.mChannels : 0;
}

//----------------------------------------------------------------//
bool BufferedAudioSource::Init ( const char* path, bool loadIntoMemory ) {

	this->CacheDescription ();
	uint32_t channels = this->GetNumChannels ();
	if (( channels == 0 ) || !( this->mFrameRate >= 1.0 )) {
		fprintf ( stderr, "%s has no channels or no sample rate\n", path );
		return false;
	}
	if ( loadIntoMemory ) return this->LoadIntoMemory ();

	try {
		ScopedLock lock ( this->mLock );
		uint32_t target = VEXOConvert::ToUnsigned < uint32_t >( this->mFrameRate * 2.0 );
		this->mBuffer.reset ( channels, target );
		// Room for the two seconds the loader tops up to, so that appending
		// never reallocates under the render thread's feet.
		this->mBuffer.mSamples.reserve (( size_t )target * channels );
	}
	catch ( const std::bad_alloc& ) {
		fprintf ( stderr, "Not enough memory to stream %s\n", path );
		return false;
	}
	this->mRegistered = BufferedAudioSourceThread::get ().add ( this );
	return true;
}

//----------------------------------------------------------------//
bool BufferedAudioSource::LoadIntoMemory () {

	uint32_t channels = this->GetNumChannels ();
	uint32_t total = VEXOConvert::ToUnsigned < uint32_t >( this->mFrameRate * this->mLengthSeconds );
	int64_t chunk = std::max < int64_t >( 1, ( int64_t )this->mFrameRate );

	// The buffer grows with what is decoded rather than being sized from
	// the length the file states: a corrupt header can claim hours. The
	// reservation is bounded for the same reason.
	const uint32_t reserveLimit = VEXOConvert::ToUnsigned < uint32_t >( this->mFrameRate * MAX_RESERVED_SECONDS );
	std::vector < float > decoded;
	try {
		this->mBuffer.reset ( channels, total );
		this->mBuffer.mSamples.reserve (( size_t )std::min ( total, reserveLimit ) * channels );
		decoded.resize (( size_t )chunk * channels );
		int64_t got;
		while (( got = this->ReadSourceFrames ( decoded.data (), chunk )) > 0 ) {
			this->mBuffer.putData ( decoded.data (), ( size_t )std::min < int64_t >( got, chunk ) * channels );
		}
	}
	catch ( const std::bad_alloc& ) {
		fprintf ( stderr, "Not enough memory to decode %u channels of %.1f seconds\n", channels, this->mLengthSeconds );
		this->mBuffer.reset ( channels, 0 );
		this->mBuffer.mSamples.shrink_to_fit ();
		return false;
	}
	this->mEOF = true;
	this->mLoadedInMemory = true;
	this->ReleaseReadBuffers ();
	return true;
}

//----------------------------------------------------------------//
int64_t BufferedAudioSource::ReadFrames ( float* out, uint32_t outputChannels, uint32_t frames, SoundState& state ) {

	ScopedLock lock ( this->mLock );

	const double rate = this->mFrameRate;
	const uint32_t channels = this->mBuffer.mChannels;
	if ( channels == 0 ) return 0;

	auto available = [ & ]() -> int64_t {
		int64_t buffered = ( int64_t )( this->mBuffer.getBufferedFloats () / channels );
		return this->mLoadedInMemory ? buffered - state.mPosition : buffered;
	};

	int64_t loopEnd = ( int64_t )(( double )( float )state.mLoopEnd * rate );
	int64_t loopStart = ( int64_t )(( double )( float )state.mLoopStart * rate );
	int64_t frameCount = available ();

	if ( !this->mLoadedInMemory ) {
		int64_t wanted = state.mLooping ? loopStart : -1;
		if ( wanted != this->mLoopWanted ) {
			this->mLoopWanted = wanted;
			BufferedAudioSourceThread::get ().wake ();
		}
	}

	bool atLoopEnd = ( loopEnd > 0 ) && ( state.mPosition >= loopEnd );
	bool exhausted = ( frameCount <= 0 ) && this->mEOF && !this->mSeekPending;
	if ( state.mLooping && ( atLoopEnd || exhausted )) {
		if ( !this->mLoadedInMemory ) {
			this->WrapStream ( loopStart );
		}
		state.mPosition = loopStart;
		frameCount = available ();
	}

	if ( frameCount >= 1 ) {
		int64_t n = std::min < int64_t >( frameCount, frames );
		if ( state.mLooping && ( loopEnd > 0 ) && ( state.mPosition < loopEnd )) {
			n = std::min < int64_t >( n, loopEnd - state.mPosition );
		}
		const float* first = this->mBuffer.mData + ( this->mLoadedInMemory ? ( size_t )state.mPosition * channels : 0 );
		for ( uint32_t c = 0; c < outputChannels; ++c ) {
			const float* sample = first + ( channels == 1 ? 0 : std::min ( c, channels - 1 ));
			float* target = out + ( size_t )c * n;
			for ( int64_t k = 0; k < n; ++k ) {
				target [ k ] = *sample;
				sample += channels;
			}
		}
		state.mPosition += n;
		if ( !this->mLoadedInMemory ) {
			this->mBuffer.erase ( 0, ( uint32_t )n );
			if (( double )( frameCount - n ) <= rate ) {
				BufferedAudioSourceThread::get ().wake ();
			}
		}
		return n;
	}

	// Nothing delivered. A sound in memory is over at the end of what its
	// buffer holds; a stream when its decoder is done and its buffer empty.
	if ( state.mLooping ) {
		if ( !this->mLoadedInMemory ) BufferedAudioSourceThread::get ().wake ();
		return -1;
	}
	if ( this->mLoadedInMemory ) return 0;
	if ( this->mEOF && !this->mSeekPending ) return 0;
	BufferedAudioSourceThread::get ().wake ();
	return -1;
}

//----------------------------------------------------------------//
void BufferedAudioSource::RefillBuffer ( float*& scratch, size_t& scratchFloats ) {

	const int64_t target = ( int64_t )( this->mFrameRate * 2.0 );
	const int64_t half = target / 2;

	// A seek on another thread resets the buffer and the end flag under the
	// lock: everything of theirs is read here under it too.
	uint32_t channels;
	bool seek;
	int64_t seekFrame;
	uint32_t generation;
	int64_t buffered;
	bool ended;
	{
		ScopedLock lock ( this->mLock );
		channels = this->mBuffer.mChannels;
		seek = this->mSeekPending;
		seekFrame = this->mSeekFrame;
		generation = this->mSeekGeneration;
		buffered = ( int64_t )( this->mBuffer.getBufferedFloats () / channels );
		ended = this->mEOF;
	}
	if ( seek ) {
		this->SeekSource ( seekFrame );
		this->mDecodeFrame = seekFrame;
		ScopedLock lock ( this->mLock );
		if ( generation == this->mSeekGeneration ) this->mSeekPending = false;
	}
	if (( buffered >= half ) || ended ) return;

	int64_t need = target - buffered;
	ReserveScratch ( scratch, scratchFloats, ( size_t )need * channels );

	while ( need > 0 ) {
		int64_t got = std::min ( this->ReadSourceFrames ( scratch, need ), need );
		this->mDecodeFrame += std::max < int64_t >( got, 0 );
		ScopedLock lock ( this->mLock );
		// Frames decoded from before a seek, and the end they reached, are
		// not the new position's. A failed read ends only this pass.
		if ( generation != this->mSeekGeneration ) return;
		if ( got <= 0 ) {
			if ( got == 0 ) this->mEOF = true;
			return;
		}
		this->mBuffer.putData ( scratch, ( size_t )got * channels );
		need -= got;
	}
}

//----------------------------------------------------------------//
void BufferedAudioSource::PrepareLoopHead ( float*& scratch, size_t& scratchFloats ) {

	int64_t wanted;
	uint32_t channels;
	{
		ScopedLock lock ( this->mLock );
		wanted = this->mLoopWanted;
		channels = this->mBuffer.mChannels;
		if (( wanted < 0 ) || ( wanted == this->mLoopHeadFrame )) return;
	}
	const int64_t headFrames = std::max < int64_t >( 1, ( int64_t )this->mFrameRate );
	ReserveScratch ( scratch, scratchFloats, ( size_t )headFrames * channels );

	// The decoder goes to the loop start and comes back to where the
	// stream was, as if it had not moved; the end flag is the stream's, set
	// only by what its refills decode.
	int64_t resume = this->mDecodeFrame;
	this->SeekSource ( wanted );
	int64_t decoded = 0;
	while ( decoded < headFrames ) {
		int64_t got = std::min ( this->ReadSourceFrames ( scratch + ( size_t )decoded * channels, headFrames - decoded ), headFrames - decoded );
		if ( got <= 0 ) break;
		decoded += got;
	}
	this->SeekSource ( resume );

	ScopedLock lock ( this->mLock );
	if ( this->mLoopWanted == wanted ) {
		this->mLoopHead.assign ( scratch, scratch + ( size_t )decoded * channels );
		this->mLoopHeadFrame = wanted;
		this->mLoopHeadIsAll = decoded < headFrames;
	}
}

//----------------------------------------------------------------//
// Memory that runs out for a refill ends the stream where it is, as the end
// of its data would; a seek or a loop starts it again.
void BufferedAudioSource::Refill ( float*& scratch, size_t& scratchFloats ) {
	try {
		this->RefillBuffer ( scratch, scratchFloats );
		this->PrepareLoopHead ( scratch, scratchFloats );
	}
	catch ( const std::bad_alloc& ) {
		fprintf ( stderr, "Not enough memory to stream %u channels at %.0f Hz\n", this->GetNumChannels (), this->mFrameRate );
		ScopedLock lock ( this->mLock );
		this->mEOF = true;
	}
}

//----------------------------------------------------------------//
void BufferedAudioSource::TakeSamples ( std::vector < float >& out ) {
	ScopedLock lock ( this->mLock );
	this->mBuffer.takeSamples ( out );
}

//----------------------------------------------------------------//
void BufferedAudioSource::RequestSeek ( int64_t frame ) {

	this->mBuffer.reset ( this->mBuffer.mChannels, this->mBuffer.mFrames );
	this->mSeekGeneration++;
	this->mSeekPending = true;
	this->mSeekFrame = frame;
	if (( double )frame < this->mLengthSeconds * this->mFrameRate ) {
		this->mEOF = false;
	}
}

//----------------------------------------------------------------//
void BufferedAudioSource::SetPosition ( double seconds ) {

	if ( this->mLoadedInMemory ) return;

	double t = std::min ( std::max ( seconds, 0.0 ), this->mLengthSeconds );
	if ( !( t >= 0.0 )) t = 0.0;
	{
		ScopedLock lock ( this->mLock );
		this->RequestSeek (( int64_t )( t * this->mFrameRate ));
	}
	BufferedAudioSourceThread::get ().wake ();
}

//----------------------------------------------------------------//
void BufferedAudioSource::WrapStream ( int64_t loopStartFrame ) {

	if (( this->mLoopHeadFrame == loopStartFrame ) && !this->mLoopHead.empty ()) {
		size_t headFrames = this->mLoopHead.size () / this->mBuffer.mChannels;
		this->RequestSeek ( loopStartFrame + ( int64_t )headFrames );
		if ( this->mLoopHeadIsAll ) {
			// The head runs to the end of the data: nothing to seek or decode.
			this->mSeekPending = false;
			this->mEOF = true;
		}
		// The head fits in the buffer's reserved two seconds: no allocation.
		this->mBuffer.putData ( this->mLoopHead.data (), this->mLoopHead.size ());
	}
	else {
		this->RequestSeek ( loopStartFrame );
	}
	BufferedAudioSourceThread::get ().wake ();
}

} // namespace KWOB
