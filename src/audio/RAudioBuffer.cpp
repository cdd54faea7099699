// RAudioBuffer: appending to, consuming from and resetting the sample store.
#include "audio/RAudioBuffer.h"

#include <algorithm>
#include <cstring>

namespace KWOB {

//----------------------------------------------------------------//
RAudioBuffer::RAudioBuffer ( uint32_t channels, uint32_t frames, float* samples, bool copy ) :
	mChannels ( channels ),
	mFrames ( frames ),
	mOwnsData ( copy ) {

	if ( copy ) {
		// Widened before multiplying, so that the product does not wrap at 32 bits where size_t is
		// wider.
		size_t count = ( size_t )channels * frames;
		this->mSamples.assign ( samples, samples + count );
		this->mData = this->mSamples.data ();
	}
	else {
		// The caller's memory must outlive this view; erase and putData leave a view untouched.
		this->mData = samples;
	}
}

//----------------------------------------------------------------//
void RAudioBuffer::erase ( uint32_t firstFrame, uint32_t frameCount ) {

	if ( !this->mOwnsData ) return;
	size_t buffered = this->getBufferedFloats ();
	// Frames become floats, clipped to what is buffered: with 2 channels and 10 floats left,
	// erasing 4 frames from frame 3 gives first 6 and count 4, not 8.
	size_t first = std::min < size_t >(( size_t )firstFrame * this->mChannels, buffered );
	size_t count = std::min < size_t >(( size_t )frameCount * this->mChannels, buffered - first );

	if ( first == 0 ) {
		this->mStart += count;
		// Once everything is consumed the store restarts at 0, and the next putData has nothing to
		// move.
		if ( this->mStart == this->mSamples.size ()) {
			this->mSamples.clear ();
			this->mStart = 0;
		}
	}
	else {
		// Counted from mStart, because consumed samples still sit in front of the first buffered
		// one.
		auto begin = this->mSamples.begin () + ( ptrdiff_t )( this->mStart + first );
		this->mSamples.erase ( begin, begin + ( ptrdiff_t )count );
	}
	this->mData = this->mSamples.data () + this->mStart;
}

//----------------------------------------------------------------//
size_t RAudioBuffer::getBufferedFloats () const {
	return this->mOwnsData ? this->mSamples.size () - this->mStart : ( size_t )this->mChannels * this->mFrames;
}

//----------------------------------------------------------------//
void RAudioBuffer::putData ( const float* samples, size_t floatCount ) {

	if ( !this->mOwnsData ) return;
	// The consumed front goes before the append, or a store that is never fully drained would keep
	// growing.
	if ( this->mStart > 0 ) {
		this->mSamples.erase ( this->mSamples.begin (), this->mSamples.begin () + ( ptrdiff_t )this->mStart );
		this->mStart = 0;
	}
	this->mSamples.insert ( this->mSamples.end (), samples, samples + floatCount );
	// The insert may have reallocated, which leaves the old pointer dangling.
	this->mData = this->mSamples.data ();
}

//----------------------------------------------------------------//
void RAudioBuffer::takeSamples ( std::vector < float >& out ) {

	out.clear ();
	if ( !this->mOwnsData ) return;
	// The swap hands over the whole vector, so consumed samples must be cut off first.
	if ( this->mStart > 0 ) {
		this->mSamples.erase ( this->mSamples.begin (), this->mSamples.begin () + ( ptrdiff_t )this->mStart );
		this->mStart = 0;
	}
	out.swap ( this->mSamples );
	this->mSamples.clear ();
	this->mData = this->mSamples.data ();
}

//----------------------------------------------------------------//
void RAudioBuffer::reset ( uint32_t channels, uint32_t frames ) {

	this->mChannels = channels;
	this->mFrames = frames;
	this->mSamples.clear ();
	this->mStart = 0;
	// A former view becomes an owned store here; the caller's memory is let go, not freed.
	this->mOwnsData = true;
	this->mData = this->mSamples.data ();
}

} // namespace KWOB
