// TQWhirlpool: the Whirlpool hash (final version), computed by the engine itself
// because the system's crypto library no longer offers it by default.
#pragma once

#include <cstddef>
#include <cstdint>

class TQWhirlpool {
public:
	static const uint32_t BLOCK_SIZE	= 64;
	static const uint32_t DIGEST_SIZE	= 64;

				TQWhirlpool		() { this->Init (); }

	// Clears the state: no bits hashed, hash words zero.
	void		Init			();
	// Appends bytes to the message.
	void		Add				( const void* buffer, size_t size );
	// Pads the message, hashes its length and writes the 64-byte digest.
	void		Finalize		( uint8_t* digest );

private:
	// Number of bits hashed so far, as a 256-bit big-endian counter.
	uint8_t		mBitLength [ 32 ];
	uint8_t		mBuffer [ BLOCK_SIZE ];
	uint32_t	mBufferPos;
	uint64_t	mHash [ 8 ];

	void		AddBitCount		( uint64_t bytes );
	void		ProcessBuffer	();
};
