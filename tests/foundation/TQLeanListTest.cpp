/*
 * Checks a list that chains links owned by the caller, so adding a link copies nothing and a link
 * sits in one list at a time.
 */
#include "foundation/TQLeanList.h"

#include <gtest/gtest.h>

TEST ( TQLeanList, PushMovesLinkBetweenListsAndRemoveIgnoresForeignLinks ) {
	TQLeanList < int > first, second;
	TQLeanLink < int > a ( 1 ), b ( 2 ), c ( 3 );

	EXPECT_EQ ( first.PushBack ( a ), 1u );
	EXPECT_EQ ( first.PushBack ( b ), 2u );
	EXPECT_EQ ( first.PushFront ( c ), 3u );
	EXPECT_EQ ( first.Head (), &c );
	EXPECT_EQ ( first.Tail (), &b );

	// b moves to the second list; the first keeps c, a
	EXPECT_EQ ( second.PushBack ( b ), 1u );
	EXPECT_EQ ( first.Count (), 2u );
	EXPECT_EQ ( first.Tail (), &a );
	EXPECT_EQ ( b.List (), &second );

	// b belongs to second by now, so this call must change neither list. Unlinking without a look
	// at the owner would spoil both counts.
	first.Remove ( b );
	EXPECT_EQ ( first.Count (), 2u );
	EXPECT_EQ ( second.Count (), 1u );

	first.Remove ( c );
	EXPECT_EQ ( first.Head (), &a );
	EXPECT_EQ ( a.Prev (), nullptr );
	EXPECT_EQ ( c.List (), nullptr );
}

TEST ( TQLeanList, DyingLinkLeavesItsList ) {
	TQLeanList < int > list;
	TQLeanLink < int > a ( 1 );
	{
		// b dies at the closing brace while still linked; a must become the tail again, with no
		// pointer left to the dead link.
		TQLeanLink < int > b ( 2 );
		list.PushBack ( a );
		list.PushBack ( b );
	}
	EXPECT_EQ ( list.Count (), 1u );
	EXPECT_EQ ( list.Tail (), &a );
	EXPECT_EQ ( a.Next (), nullptr );
}

TEST ( TQLeanList, JoinConcatenatesAndEmptiesTheSources ) {
	TQLeanList < int > a, b, joined;
	TQLeanLink < int > one ( 1 ), two ( 2 ), three ( 3 ), old ( 9 );
	a.PushBack ( one );
	b.PushBack ( two );
	b.PushBack ( three );
	joined.PushBack ( old );

	joined.Join ( a, b );
	EXPECT_EQ ( joined.Count (), 3u );
	EXPECT_EQ ( a.Count (), 0u );
	EXPECT_EQ ( b.Head (), nullptr );
	EXPECT_EQ ( old.List (), nullptr );
	int expected = 1;
	// The values 1, 2, 3 show that the links of a come before those of b, and List shows that each
	// link has changed owner.
	for ( TQLeanLink < int >* link = joined.Head (); link; link = link->Next ()) {
		EXPECT_EQ ( link->Data (), expected++ );
		EXPECT_EQ ( link->List (), &joined );
	}
	EXPECT_EQ ( joined.Tail (), &three );

	// Joining onto itself appends the other list.
	TQLeanLink < int > four ( 4 );
	a.PushBack ( four );
	joined.Join ( joined, a );
	EXPECT_EQ ( joined.Count (), 4u );
	EXPECT_EQ ( joined.Tail (), &four );
	EXPECT_EQ ( four.List (), &joined );
}
