/*
 * Checks an owning array: a resize carries the leading elements over, an init starts again with
 * value-initialised ones, a move leaves the source empty, and a refused count changes nothing.
 */
#include "foundation/TQLeanArray.h"

#include <gtest/gtest.h>

#include <string>

TEST ( TQLeanArray, ResizeKeepsLeadingElementsAndZeroFrees ) {
	TQLeanArray < std::string > array;
	array.Init ( 3 );
	array [ 0 ] = "a";
	array [ 1 ] = "b";
	array [ 2 ] = "c";

	array.Resize ( 5 );
	ASSERT_EQ ( array.Size (), 5u );
	EXPECT_EQ ( array [ 0 ], "a" );
	EXPECT_EQ ( array [ 2 ], "c" );
	EXPECT_EQ ( array [ 4 ], "" );

	array.Resize ( 2 );
	ASSERT_EQ ( array.Size (), 2u );
	EXPECT_EQ ( array [ 1 ], "b" );

	array.Resize ( 0 );
	EXPECT_EQ ( array.Size (), 0u );
	EXPECT_EQ ( array.Data (), nullptr );
}

TEST ( TQLeanArray, InitDropsOldContentAndMoveTransfersOwnership ) {
	TQLeanArray < int > array;
	array.Init ( 2 );
	array [ 0 ] = 7;
	array.Init ( 4 );
	EXPECT_EQ ( array [ 0 ], 0 );

	TQLeanArray < int > moved ( std::move ( array ));
	EXPECT_EQ ( moved.Size (), 4u );
	EXPECT_EQ ( array.Size (), 0u );
	EXPECT_EQ ( array.Data (), nullptr );
}

TEST ( TQLeanArray, TryInitRefusesCountsBeyondTheLimitAndKeepsTheElements ) {
	TQLeanArray < int > array;
	array.Init ( 2 );
	array [ 0 ] = 7;
	// The second count is the smallest whose byte size passes the limit, so a check that is off by
	// one shows up here. UINT32_MAX ints would also wrap a byte count kept in 32 bits, which could
	// make the request look small.
	for ( uint32_t count : { UINT32_MAX, ( uint32_t )( TQLeanArray < int >::RESERVE_BYTE_LIMIT / sizeof ( int ) + 1 )}) {
		EXPECT_FALSE ( array.TryInit ( count )) << count;
		ASSERT_EQ ( array.Size (), 2u );
		EXPECT_EQ ( array [ 0 ], 7 );
	}
	EXPECT_TRUE ( array.TryInit ( 3 ));
	EXPECT_EQ ( array.Size (), 3u );
	EXPECT_EQ ( array [ 0 ], 0 );
	EXPECT_TRUE ( array.TryInit ( 0 ));
	EXPECT_EQ ( array.Data (), nullptr );
}
