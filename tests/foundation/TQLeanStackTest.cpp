#include "foundation/TQLeanStack.h"

#include <gtest/gtest.h>

TEST ( TQLeanStack, GrowsInChunksAndPopsInReverse ) {
	TQLeanStack < int, 8 > stack;
	for ( int i = 0; i < 20; ++i ) {
		ASSERT_TRUE ( stack.Push ( i ));
	}
	EXPECT_EQ ( stack.GetTop (), 20u );
	EXPECT_EQ ( stack [ 0 ], 0 );
	EXPECT_EQ ( stack.Peek (), 19 );
	for ( int i = 19; i >= 0; --i ) {
		EXPECT_EQ ( stack.Pop (), i );
	}
	EXPECT_TRUE ( stack.IsEmpty ());
}

namespace {

// Counts the elements the stack's growth moves.
struct Counted {
	static uint64_t sMoves;
	int mValue = 0;
	Counted () = default;
	Counted ( int value ) : mValue ( value ) {}
	Counted& operator= ( Counted&& other ) { ++sMoves; this->mValue = other.mValue; return *this; }
	Counted& operator= ( const Counted& other ) = default;
};
uint64_t Counted::sMoves = 0;

} // namespace

// A deep walk pushes as deep as the graph is long: growing must cost
// linear time, not one copy of the whole stack per chunk.
TEST ( TQLeanStack, GrowingMovesEachElementAFewTimesOnly ) {
	const uint32_t COUNT = 200000;
	TQLeanStack < Counted, 64 > stack;
	Counted::sMoves = 0;
	for ( uint32_t i = 0; i < COUNT; ++i ) {
		ASSERT_TRUE ( stack.Push ( Counted (( int )i )));
	}
	EXPECT_LE ( Counted::sMoves, 2ull * COUNT );
	EXPECT_EQ ( stack [ COUNT - 1 ].mValue, ( int )( COUNT - 1 ));
	EXPECT_EQ ( stack [ 0 ].mValue, 0 );
}
