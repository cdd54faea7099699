/*
 * Checks the decoding of UTF-8 text one character at a time, where each call moves the caller's
 * index past the sequence it read. Covered are sequences of one to six bytes, the end of a text,
 * and sequences that are cut short or run on too long.
 */
#include "foundation/TQUtf8.h"

#include <gtest/gtest.h>

TEST ( TQUtf8, DecodesEachSequenceLength ) {
	struct Case { const char* text; uint32_t character; uint32_t length; };
	const Case cases [] = {
		{ "A", 0x41, 1 },
		{ "\xC3\xA9", 0xE9, 2 },
		{ "\xE2\x82\xAC", 0x20AC, 3 },
		{ "\xF0\x9F\x98\x80", 0x1F600, 4 },
		{ "\xF8\x88\x80\x80\x80", 0x200000, 5 },
		{ "\xFC\x84\x80\x80\x80\x80", 0x4000000, 6 },
	};
	for ( const Case& c : cases ) {
		uint32_t index = 0;
		EXPECT_EQ ( UTF8NextChar ( c.text, index ), c.character ) << c.text;
		EXPECT_EQ ( index, c.length ) << c.text;
	}
}

TEST ( TQUtf8, WalksATextAndStopsAtItsEnd ) {
	// The literal is split before "b" because a hex escape takes in every hex digit that follows
	// it.
	const char* text = "a\xE2\x82\xAC" "b";
	uint32_t index = 0;
	EXPECT_EQ ( UTF8NextChar ( text, index ), 'a' );
	EXPECT_EQ ( UTF8NextChar ( text, index ), 0x20ACu );
	EXPECT_EQ ( UTF8NextChar ( text, index ), 'b' );
	EXPECT_EQ ( index, 5u );
	EXPECT_EQ ( UTF8NextChar ( text, index ), 0u );
	EXPECT_EQ ( index, 5u );

	// A cut sequence ends at the terminator instead of reading past it.
	const char* cut = "\xE2\x82";
	index = 0;
	UTF8NextChar ( cut, index );
	EXPECT_EQ ( index, 2u );

	// Seven continuation bytes: the seventh starts the next character.
	const char* longRun = "\xFC\x80\x80\x80\x80\x80\x80";
	index = 0;
	UTF8NextChar ( longRun, index );
	EXPECT_EQ ( index, 6u );
}
