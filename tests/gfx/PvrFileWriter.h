// PvrFileWriter: legacy PVR texture files made in memory, for the texture
// tests, the fuzz seeds and the benchmark. The payload is a byte ramp.
#pragma once

#include <cstdint>
#include <vector>

struct PvrFileWriter {

	uint32_t	mWidth = 4;
	uint32_t	mHeight = 4;
	uint32_t	mPixelType = 18;
	bool		mMipmaps = false;
	uint32_t	mBitsPerPixel = 32;
	uint32_t	mAlphaMask = 0;
	// Bytes after the header, also written as the header's data length.
	uint32_t	mDataLength = 64;

	//----------------------------------------------------------------//
	std::vector < uint8_t > Encode () const {
		const uint32_t fields [ 13 ] = {
			52, mHeight, mWidth, mMipmaps ? 1u : 0u, mPixelType, mDataLength, mBitsPerPixel,
			0, 0, 0, mAlphaMask, 0x21525650, 1,
		};
		std::vector < uint8_t > bytes;
		for ( uint32_t field : fields ) {
			for ( int shift = 0; shift < 32; shift += 8 ) {
				bytes.push_back (( uint8_t )( field >> shift ));
			}
		}
		for ( uint32_t i = 0; i < mDataLength; ++i ) {
			bytes.push_back (( uint8_t )i );
		}
		return bytes;
	}
};
