// RAudioBuffer: interleaved float samples, either owned (a growable store
// that streamed sources append to and consume from the front) or a view of
// the caller's memory, which it never copies or frees.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace KWOB {

class RAudioBuffer {
public:

	uint32_t				mChannels = 0;
	uint32_t				mFrames = 0;		// frames when it was sized
	std::vector < float >	mSamples;
	float*					mData = nullptr;	// the first buffered sample
	bool					mOwnsData = true;

	//----------------------------------------------------------------//
					RAudioBuffer		() = default;
					RAudioBuffer		( uint32_t channels, uint32_t frames, float* samples, bool copy );

	// Owned buffers only: the frames must not run past the buffered ones.
	void			erase				( uint32_t firstFrame, uint32_t frameCount );
	size_t			getBufferedFloats	() const;
	// Owned buffers only.
	void			putData				( const float* samples, size_t floatCount );
	// Makes this an empty owned store of channels, sized for frames.
	void			reset				( uint32_t channels, uint32_t frames );
	// Owned buffers only: hands the buffered samples over without copying
	// them, leaving the store empty.
	void			takeSamples			( std::vector < float >& out );

private:

	// Frames consumed from the front are skipped, not moved: the render
	// thread erases what it has read, and moving the rest down there would
	// cost a copy of the whole buffer per render call. putData moves them,
	// on the loader thread.
	size_t			mStart = 0;
};

} // namespace KWOB
