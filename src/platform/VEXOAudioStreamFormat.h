// VEXOAudioStreamFormat: the description of a linear PCM stream that the
// output unit and audio files are given, field for field as the platform's
// stream descriptions, with its four-character format codes and flags.
#pragma once

#include <cstdint>

struct VEXOAudioStreamFormat {

	enum : uint32_t {
		FORMAT_LINEAR_PCM			= 0x6c70636d,	// 'lpcm'
		FLAG_IS_FLOAT				= 1 << 0,
		FLAG_IS_BIG_ENDIAN			= 1 << 1,
		FLAG_IS_SIGNED_INTEGER		= 1 << 2,
		FLAG_IS_PACKED				= 1 << 3,
		FLAG_IS_NON_INTERLEAVED		= 1 << 5,
	};

	double		mSampleRate			= 0.0;
	uint32_t	mFormatID			= 0;
	uint32_t	mFormatFlags		= 0;
	uint32_t	mBytesPerPacket		= 0;
	uint32_t	mFramesPerPacket	= 0;
	uint32_t	mBytesPerFrame		= 0;
	uint32_t	mChannelsPerFrame	= 0;
	uint32_t	mBitsPerChannel		= 0;
	uint32_t	mReserved			= 0;
};
