/*
 * Pins down how texts map to hashes and shared entries: equal texts meet in one entry, while texts
 * that merely share a hash stay apart. EXPECT_EQ on GetString compares addresses, whereas
 * EXPECT_STREQ compares characters, and the tests rely on that difference.
 */
#include "foundation/TQHashedString.h"

#include <gtest/gtest.h>

#include <string>

TEST ( TQHashedString, HashValues ) {
	EXPECT_EQ ( TQHashedString::Hash ( nullptr ), 0u );
	EXPECT_EQ ( TQHashedString::Hash ( "" ), 0u );
	EXPECT_EQ ( TQHashedString::Hash ( "a" ), 0xD94AA0CFu );
	EXPECT_EQ ( TQHashedString::Hash ( "hello" ), 0xEB22D089u );
	// Bytes above 0x7F are taken as signed characters.
	EXPECT_NE ( TQHashedString::Hash ( "\xC3\xA9" ), TQHashedString::Hash ( "\x43\x29" ));
}

TEST ( TQHashedString, EqualTextsShareOneEntry ) {
	// Joined at run time so its buffer cannot be the literal's own storage; equal pointers further
	// down then prove a lookup by content.
	std::string built = std::string ( "sprite" ) + "Layer";
	TQHashedString first ( "spriteLayer" );
	TQHashedString second ( built.c_str ());
	EXPECT_EQ ( first, second );
	EXPECT_EQ ( first.GetString (), second.GetString ());
	EXPECT_NE ( first.GetString (), built.c_str ());		// the entry owns a copy
	EXPECT_EQ ( TQHashedString::AffirmEntry ( "spriteLayer" ), TQHashedString::AffirmEntry ( built.c_str ()));

	TQHashedString empty;
	EXPECT_EQ ( empty, TQHashedString ( "" ));
	EXPECT_EQ ( empty.GetHash (), 0u );
	EXPECT_STREQ ( empty.GetString (), "" );
}

TEST ( TQHashedString, CollidingTextsKeepTheirOwnEntries ) {
	// Two texts with the same hash.
	ASSERT_EQ ( TQHashedString::Hash ( "glbvs" ), TQHashedString::Hash ( "yacxa" ));
	TQHashedString first ( "glbvs" );
	TQHashedString second ( "yacxa" );
	EXPECT_NE ( first, second );
	EXPECT_EQ ( first.GetHash (), second.GetHash ());
	EXPECT_STREQ ( first.GetString (), "glbvs" );
	EXPECT_STREQ ( second.GetString (), "yacxa" );
	// A repeated lookup must get past the other text with this hash and find the existing entry.
	EXPECT_EQ ( TQHashedString ( "yacxa" ), second );
}
