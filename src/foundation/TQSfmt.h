// The SIMD-oriented Fast Mersenne Twister with period 2^19937 - 1, in its
// portable form: the engine's random generator for scripts.
#pragma once

#include <cstdint>

// 156 128-bit words kept as 624 32-bit words, then the index of the next
// word to hand out.
struct TQSfmtState {
	static const uint32_t SIZE32 = 624;

	uint32_t	mWords [ SIZE32 ];
	uint32_t	mIndex;
};

// Seeds the state and sets the index to 624, so the first output regenerates.
void	TQSfmtInit			( TQSfmtState& state, uint32_t seed );
// Regenerates all 624 words by the recursion.
void	TQSfmtGenerateAll	( TQSfmtState& state );
