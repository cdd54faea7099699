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
