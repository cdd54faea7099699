/*
 * Checks the codec one block at a time, up to three bytes against four characters, in both
 * directions, with the padding deciding the byte count.
 */
#include "foundation/TQBase64Codec.h"

#include <gtest/gtest.h>

#include <string>

TEST ( TQBase64Codec, EncodesPaddedBlocks ) {
	TQBase64Codec codec;
	struct Case { const char* bytes; uint32_t count; const char* text; };
	const Case cases [] = {
		{ "abc", 3, "YWJj" },
		{ "ab", 2, "YWI=" },
		{ "a", 1, "YQ==" },
		{ "", 0, "====" },
		{ "\xFF\xFE\xFD", 3, "//79" },
	};
	for ( const Case& c : cases ) {
		uint8_t characters [ 4 ];
		// The block gets no terminating zero, so the string below is built with its length, 4.
		codec.EncodeBlock (( const uint8_t* )c.bytes, c.count, characters );
		EXPECT_EQ ( std::string (( char* )characters, 4 ), c.text );
	}
}

TEST ( TQBase64Codec, DecodesByPaddingAndTreatsStrangersAsZero ) {
	TQBase64Codec codec;
	struct Case { const char* text; uint32_t count; const char* bytes; };
	// In the last case 'Y' is 24 and '*' counts as 0, so the byte is 24 * 4 = 96, a backquote.
	const Case cases [] = {
		{ "YWJj", 3, "abc" },
		{ "YWI=", 2, "ab" },
		{ "YQ==", 1, "a" },
		{ "====", 0, "" },
		{ "Y*==", 1, "`" },		// '*' decodes like 'A'
	};
	for ( const Case& c : cases ) {
		uint8_t bytes [ 3 ];
		EXPECT_EQ ( codec.DecodeBlock (( const uint8_t* )c.text, bytes ), c.count ) << c.text;
		EXPECT_EQ ( std::string (( char* )bytes, c.count ), c.bytes ) << c.text;
	}
}
