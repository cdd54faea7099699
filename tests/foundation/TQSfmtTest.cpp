/*
 * Checks the SFMT generator's state: its size, its seeding and its block generation. Seeding must
 * leave a state whose parity check is odd. Generation is compared word for word with a plain
 * reference that runs beside it from a copy of the seeded state.
 */
#include "foundation/TQSfmt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// The recursion written independently over 128-bit integers, to check the
// word-wise shifts of the engine's version.
typedef unsigned __int128 U128;

U128 Load ( const uint32_t* words, uint32_t index ) {
	U128 value = 0;
	// Word 0 is the least significant, so the loop starts with the top word and shifts it up.
	for ( int i = 3; i >= 0; --i ) {
		value = ( value << 32 ) | words [ index * 4 + i ];
	}
	return value;
}

void Store ( uint32_t* words, uint32_t index, U128 value ) {
	for ( int i = 0; i < 4; ++i ) {
		words [ index * 4 + i ] = ( uint32_t )( value >> ( 32 * i ));
	}
}

U128 WordShift ( U128 value, int shift, bool left, U128 mask ) {
	U128 result = 0;
	// Each 32-bit word is shifted by itself, so bits pushed out of one word are lost instead of
	// entering its neighbour.
	for ( int i = 0; i < 4; ++i ) {
		uint32_t word = ( uint32_t )( value >> ( 32 * i ));
		word = left ? word << shift : word >> shift;
		result |= ( U128 )word << ( 32 * i );
	}
	return result & mask;
}

void ReferenceGenerateAll ( uint32_t* words ) {
	const U128 mask = (( U128 )0xBFFFFFF6 << 96 ) | (( U128 )0xBFFAFFFF << 64 ) | (( U128 )0xDDFECB7F << 32 ) | 0xDFFFFFEF;
	const U128 all = ~( U128 )0;
	// The update works in place, and the order matters: from i = 34 on, ( i + 122 ) % 156 reads an
	// element already renewed in this pass, and from i = 2 on, c and d are the two elements just
	// written.
	for ( uint32_t i = 0; i < 156; ++i ) {
		U128 a = Load ( words, i );
		U128 b = Load ( words, ( i + 122 ) % 156 );
		U128 c = Load ( words, ( i + 154 ) % 156 );
		U128 d = Load ( words, ( i + 155 ) % 156 );
		// The shifts of a and c by 8 act on the whole 128-bit value and carry across words, unlike
		// the two WordShift terms.
		Store ( words, i, a ^ ( a << 8 ) ^ WordShift ( b, 11, false, mask ) ^ ( c >> 8 ) ^ WordShift ( d, 18, true, all ));
	}
}

bool ParityIsOdd ( const TQSfmtState& state ) {
	const uint32_t parity [ 4 ] = { 0x00000001, 0, 0, 0x13C9E684 };
	uint32_t bits = 0;
	for ( int i = 0; i < 4; ++i ) {
		bits ^= state.mWords [ i ] & parity [ i ];
	}
	// XORing the masked words keeps the parity of their total bit count, so one parity call covers
	// all four.
	return __builtin_parity ( bits );
}

} // namespace

TEST ( TQSfmt, StateIsOneBlockOf2500Bytes ) {
	// 156 elements of 16 bytes make 2496, and the index adds 4.
	EXPECT_EQ ( sizeof ( TQSfmtState ), 2500u );
}

TEST ( TQSfmt, InitSeedsTheStateOnTheFullPeriod ) {
	for ( uint32_t seed : { 0u, 1u, 1234u, 4357u, 0xFFFFFFFFu }) {
		std::unique_ptr < TQSfmtState > state ( new TQSfmtState ());
		TQSfmtInit ( *state, seed );
		EXPECT_EQ ( state->mIndex, 624u );
		EXPECT_TRUE ( ParityIsOdd ( *state )) << seed;
		// Word 1 can be compared exactly because its parity mask is 0, so certification has no bit
		// to flip there.
		EXPECT_EQ ( state->mWords [ 1 ], 1812433253u * ( seed ^ ( seed >> 30 )) + 1 ) << seed;
		// Word 0 is the seed, at most its lowest bit flipped by the certification.
		EXPECT_EQ ( state->mWords [ 0 ] | 1, seed | 1 ) << seed;
	}
}

TEST ( TQSfmt, GenerateAllFollowsTheRecursionAndIsDeterministic ) {
	std::unique_ptr < TQSfmtState > state ( new TQSfmtState ());
	std::unique_ptr < TQSfmtState > again ( new TQSfmtState ());
	std::unique_ptr < TQSfmtState > other ( new TQSfmtState ());
	TQSfmtInit ( *state, 1234 );
	TQSfmtInit ( *again, 1234 );
	TQSfmtInit ( *other, 1235 );

	uint32_t reference [ 624 ];
	memcpy ( reference, state->mWords, sizeof ( reference ));
	// Each round continues from the last one's output, so a slip in a single word spreads and
	// shows.
	for ( int round = 0; round < 3; ++round ) {
		TQSfmtGenerateAll ( *state );
		TQSfmtGenerateAll ( *again );
		TQSfmtGenerateAll ( *other );
		ReferenceGenerateAll ( reference );
		ASSERT_EQ ( memcmp ( state->mWords, reference, sizeof ( reference )), 0 ) << "round " << round;
		EXPECT_EQ ( memcmp ( state->mWords, again->mWords, sizeof ( reference )), 0 );
		EXPECT_NE ( memcmp ( state->mWords, other->mWords, sizeof ( reference )), 0 );
	}
}
