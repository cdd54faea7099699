// SFMT-19937: state initialisation, period certification and the recursion.
#include "foundation/TQSfmt.h"

// Fills a generator state from one 32-bit seed and regenerates it in place, a whole block at a
// time. Seeding chains each word from the one before, then adjusts the first four if the period
// check fails. Regeneration walks the 128-bit words in order, mixing each with one further round
// the ring and the two produced just before it. It leaves mIndex alone, so whoever calls it must
// reset the index.
static const uint32_t SFMT_N = 156;		// 128-bit words
static const uint32_t SFMT_POS1 = 122;
static const uint32_t SFMT_SL1 = 18;
static const uint32_t SFMT_SL2 = 1;		// bytes
static const uint32_t SFMT_SR1 = 11;
static const uint32_t SFMT_SR2 = 1;		// bytes
static const uint32_t SFMT_MASK [ 4 ] = { 0xDFFFFFEF, 0xDDFECB7F, 0xBFFAFFFF, 0xBFFFFFF6 };
static const uint32_t SFMT_PARITY [ 4 ] = { 0x00000001, 0x00000000, 0x00000000, 0x13C9E684 };

// A 128-bit word as four 32-bit words, least significant first.
typedef uint32_t Word128 [ 4 ];

// The count must be 1 to 7, as 0 or 8 would shift a 64-bit half by 64, which is undefined. With 1,
// the top byte of in [ 1 ] moves into the lowest byte of out [ 2 ].
static void ShiftLeft128 ( Word128 out, const uint32_t* in, uint32_t bytes ) {
	uint64_t high = (( uint64_t )in [ 3 ] << 32 ) | in [ 2 ];
	uint64_t low = (( uint64_t )in [ 1 ] << 32 ) | in [ 0 ];
	uint64_t outHigh = ( high << ( bytes * 8 )) | ( low >> ( 64 - bytes * 8 ));
	uint64_t outLow = low << ( bytes * 8 );
	out [ 0 ] = ( uint32_t )outLow;
	out [ 1 ] = ( uint32_t )( outLow >> 32 );
	out [ 2 ] = ( uint32_t )outHigh;
	out [ 3 ] = ( uint32_t )( outHigh >> 32 );
}

// Mirrors ShiftLeft128, with the same 1 to 7 range; the low byte of in [ 2 ] lands in the top byte
// of out [ 1 ].
static void ShiftRight128 ( Word128 out, const uint32_t* in, uint32_t bytes ) {
	uint64_t high = (( uint64_t )in [ 3 ] << 32 ) | in [ 2 ];
	uint64_t low = (( uint64_t )in [ 1 ] << 32 ) | in [ 0 ];
	uint64_t outLow = ( low >> ( bytes * 8 )) | ( high << ( 64 - bytes * 8 ));
	uint64_t outHigh = high >> ( bytes * 8 );
	out [ 0 ] = ( uint32_t )outLow;
	out [ 1 ] = ( uint32_t )( outLow >> 32 );
	out [ 2 ] = ( uint32_t )outHigh;
	out [ 3 ] = ( uint32_t )( outHigh >> 32 );
}

// r = a ^ (a << 8·SL2) ^ ((b >> SR1) & mask) ^ (c >> 8·SR2) ^ (d << SL1)
static void Recursion ( uint32_t* r, const uint32_t* a, const uint32_t* b, const uint32_t* c, const uint32_t* d ) {
	// Both wide shifts finish before r is written, since r and a are the same word in the calls
	// below. The shifts of b and d stay within each 32-bit lane.
	Word128 x, y;
	ShiftLeft128 ( x, a, SFMT_SL2 );
	ShiftRight128 ( y, c, SFMT_SR2 );
	for ( int i = 0; i < 4; ++i ) {
		r [ i ] = a [ i ] ^ x [ i ] ^ (( b [ i ] >> SFMT_SR1 ) & SFMT_MASK [ i ]) ^ y [ i ] ^ ( d [ i ] << SFMT_SL1 );
	}
}

void TQSfmtGenerateAll ( TQSfmtState& state ) {
	uint32_t* words = state.mWords;
	const uint32_t* r1 = words + ( SFMT_N - 2 ) * 4;
	const uint32_t* r2 = words + ( SFMT_N - 1 ) * 4;
	uint32_t i = 0;
	// For i up to 33 the partner at i + 122 still holds its old value.
	for ( ; i < SFMT_N - SFMT_POS1; ++i ) {
		Recursion ( words + i * 4, words + i * 4, words + ( i + SFMT_POS1 ) * 4, r1, r2 );
		r1 = r2;
		r2 = words + i * 4;
	}
	// From i = 34 the partner wraps to word 0 and on, already regenerated in this pass, so the
	// order of the walk matters.
	for ( ; i < SFMT_N; ++i ) {
		Recursion ( words + i * 4, words + i * 4, words + ( i + SFMT_POS1 - SFMT_N ) * 4, r1, r2 );
		r1 = r2;
		r2 = words + i * 4;
	}
}

// Makes sure the state lies on the full period: the parity of the masked
// first 128 bits must be odd, else one parity bit is flipped.
static void CertifyPeriod ( TQSfmtState& state ) {
	uint32_t inner = 0;
	for ( int i = 0; i < 4; ++i ) {
		inner ^= state.mWords [ i ] & SFMT_PARITY [ i ];
	}
	// Folds the parity of all 32 bits into bit 0.
	for ( int shift = 16; shift > 0; shift >>= 1 ) {
		inner ^= inner >> shift;
	}
	if ( inner & 1 ) return;

	// Flipping any single bit under the mask makes the parity odd. The search stops at the first,
	// which is bit 0 of word 0.
	for ( int i = 0; i < 4; ++i ) {
		uint32_t bit = 1;
		for ( int j = 0; j < 32; ++j, bit <<= 1 ) {
			if ( bit & SFMT_PARITY [ i ]) {
				state.mWords [ i ] ^= bit;
				return;
			}
		}
	}
}

void TQSfmtInit ( TQSfmtState& state, uint32_t seed ) {
	state.mWords [ 0 ] = seed;
	for ( uint32_t i = 1; i < TQSfmtState::SIZE32; ++i ) {
		uint32_t previous = state.mWords [ i - 1 ];
		// Unsigned arithmetic wraps modulo 2^32. Adding i keeps seed 0 from filling the state with
		// zeros: word 1 becomes 1.
		state.mWords [ i ] = 1812433253u * ( previous ^ ( previous >> 30 )) + i;
	}
	state.mIndex = TQSfmtState::SIZE32;
	// Must follow the fill, because it tests and may alter the first four words.
	CertifyPeriod ( state );
}
