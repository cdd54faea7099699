// VEXOAudioConverter: converts interleaved float frames pulled from a reader
// from one sample rate to another. At equal rates it reads straight through,
// so the samples come out unchanged.
#pragma once

#include <cstdint>
#include <vector>

typedef struct SRC_STATE_tag SRC_STATE;

class VEXOAudioConverter {
public:

	// Reads up to frames interleaved frames into out; 0 or less at the end.
	typedef long ( *Reader )( void* user, float* out, long frames );

	//----------------------------------------------------------------//
					VEXOAudioConverter		() = default;
					~VEXOAudioConverter		();
					VEXOAudioConverter		( const VEXOAudioConverter& ) = delete;
	VEXOAudioConverter& operator=			( const VEXOAudioConverter& ) = delete;

	// Frames of the output rate for frames of the input rate.
	double			GetRatio				() const { return this->mRatio; }
	// False when the rates or the channel count are unusable.
	bool			Init					( uint32_t channels, double inputRate, double outputRate, Reader reader, void* user );
	// Up to frames interleaved output frames into out; 0 at the end.
	long			Read					( float* out, long frames );
	// Forgets what it holds of the input, and that the input ended, as
	// after a seek of the reader.
	void			Reset					();

private:

	SRC_STATE*				mState = nullptr;
	std::vector < float >	mInput;
	Reader					mReader = nullptr;
	void*					mUser = nullptr;
	uint32_t				mChannels = 0;
	double					mRatio = 1.0;
	bool					mInputEnded = false;

	long			Pull					( float* out, long frames );
	static long		Supply					( void* converter, float** data );
};
