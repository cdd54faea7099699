#include "foundation/TQSmallArray.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Counts, inline and on the heap, and the switches between them: every
// element is default-constructed, every old one destroyed (the shared
// pointers' use counts show a leak or a double destruction under ASan).
TEST ( TQSmallArray, TryInitMovesBetweenInlineAndHeapAndDestroysTheOldElements ) {
	auto held = std::make_shared < int >( 1 );
	TQSmallArray < std::shared_ptr < int >, 2 > array;
	EXPECT_EQ ( array.Size (), 0u );
	EXPECT_TRUE ( array.IsInline ());
	EXPECT_EQ ( array.begin (), array.end ());

	const struct { uint32_t mCount; bool mInline; } cases [] = {
		{ 1, true }, { 2, true }, { 5, false }, { 3, false }, { 2, true }, { 0, true }, { 7, false }, { 0, true },
	};
	for ( const auto& row : cases ) {
		ASSERT_TRUE ( array.TryInit ( row.mCount )) << row.mCount;
		ASSERT_EQ ( array.Size (), row.mCount );
		EXPECT_EQ ( array.IsInline (), row.mInline ) << row.mCount;
		for ( auto& element : array ) {
			EXPECT_EQ ( element, nullptr );
			element = held;
		}
		EXPECT_EQ ( held.use_count (), ( long )row.mCount + 1 ) << row.mCount;
	}
	array.TryInit ( 4 );
	array [ 3 ] = held;
	array.Clear ();
	EXPECT_EQ ( held.use_count (), 1 );
	EXPECT_TRUE ( array.IsInline ());
}

TEST ( TQSmallArray, TryInitRefusesCountsBeyondTheLimitAndKeepsTheElements ) {
	TQSmallArray < std::string, 1 > array;
	for ( uint32_t kept : { 1u, 3u }) {
		ASSERT_TRUE ( array.TryInit ( kept ));
		array [ 0 ] = "kept";
		for ( uint32_t count : { UINT32_MAX, ( uint32_t )( TQSmallArray < std::string, 1 >::RESERVE_BYTE_LIMIT / sizeof ( std::string ) + 1 )}) {
			EXPECT_FALSE ( array.TryInit ( count )) << count;
			ASSERT_EQ ( array.Size (), kept );
			EXPECT_EQ ( array [ 0 ], "kept" );
		}
	}
}
