// BufferedAudioSource: a source that plays from a float buffer, which holds
// either the whole decoded sound or, for a streamed sound, the next one to
// two seconds, which the loader thread keeps filled from the decoder. The
// decoders derive from it and supply reading, seeking and describing; the
// buffering, streaming and looping are done here once for all of them.
#pragma once

#include "audio/AudioSource.h"
#include "audio/RAudioBuffer.h"
#include "audio/RCriticalSection.h"

#include <atomic>
#include <vector>

namespace KWOB {

class BufferedAudioSource : public AudioSource {
public:

	// What loading into memory reserves at most before decoding.
	static constexpr double MAX_RESERVED_SECONDS = 600.0;

	//----------------------------------------------------------------//
						BufferedAudioSource		() = default;
						~BufferedAudioSource	() override;

	int64_t				ReadFrames				( float* out, uint32_t outputChannels, uint32_t frames, SoundState& state ) override;
	void				SetPosition				( double seconds ) override;

	// Decodes the whole sound into the buffer, or registers it with the
	// loader thread to be streamed. False for a sound without channels or rate.
	virtual bool		Init					( const char* path, bool loadIntoMemory );
	virtual void		Close					();
	// Decodes up to frames interleaved frames into out: 0 at the end of the
	// data, less for a read that failed, after which a stream goes on.
	virtual int64_t		ReadSourceFrames		( float* out, int64_t frames ) { return 0; }
	virtual void		SeekSource				( int64_t frame ) {}
	virtual void		ReleaseReadBuffers		() {}

	// The buffered samples of a sound in memory, which never change.
	const float*		BufferedSamples			() const { return this->mBuffer.mData; }
	// A sound in memory's samples, handed over whole: the source keeps none.
	void				TakeSamples				( std::vector < float >& out );
	size_t				GetBufferedFrames		();
	// The rate and length the sound plays at, fixed once it is open.
	double				GetFrameRate			() const { return this->mFrameRate; }
	double				GetLengthSeconds		() const { return this->mLengthSeconds; }
	bool				IsEOF					() const { return this->mEOF; }
	bool				IsLoadedInMemory		() const { return this->mLoadedInMemory; }
	// The loader thread's part: tops a low stream up towards two seconds.
	void				Refill					( float*& scratch, size_t& scratchFloats );

protected:

	// The decoder has given its last frame: set by the loading and the
	// refills, which see what it gives, and by seeks; a stream's only under mLock.
	std::atomic < bool >	mEOF { false };
	bool					mLoadedInMemory = false;
	RAudioBuffer			mBuffer;
	RCriticalSection		mLock;

	// Taken from the subclass's getters once it is open, so the render
	// thread never calls into the decoder.
	double					mFrameRate = 0.0;
	double					mLengthSeconds = 0.0;

	void				CacheDescription		();

private:

	// A seek of a stream only records where to go; the loader thread moves
	// the decoder, so no decoding or decoder lock ever happens on the main
	// or render threads. The generation tells the loader that frames it
	// decoded meanwhile come from the old position and must be dropped.
	uint32_t				mSeekGeneration = 0;
	bool					mSeekPending = false;
	int64_t					mSeekFrame = 0;
	bool					mRegistered = false;

	// A looping stream keeps the first second after its loop start decoded
	// aside, so that at the wrap it plays on from there while the loader
	// seeks: no gap. Under mLock, except mDecodeFrame, the loader's own.
	std::vector < float >	mLoopHead;
	int64_t					mLoopHeadFrame = -1;	// where mLoopHead starts; -1 for none
	bool					mLoopHeadIsAll = false;	// it runs to the end of the data
	int64_t					mLoopWanted = -1;		// the loop start being played; -1 when not looping
	int64_t					mDecodeFrame = 0;		// the next frame the decoder gives

	bool				LoadIntoMemory			();
	void				PrepareLoopHead			( float*& scratch, size_t& scratchFloats );
	void				RefillBuffer			( float*& scratch, size_t& scratchFloats );
	// Under mLock: drops the buffered frames and records the new position.
	void				RequestSeek				( int64_t frame );
	// Under mLock: what a looping stream does at its wrap.
	void				WrapStream				( int64_t loopStartFrame );
};

} // namespace KWOB
