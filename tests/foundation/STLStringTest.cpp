/*
 * Checks how the string class formats numbers, appends printf-style text, clips and converts hex,
 * against literal results. Each test builds its own strings, so the tests run in any order.
 */
#include "foundation/STLString.h"

#include <gtest/gtest.h>

TEST ( STLString, FormatsNumbersByRadix ) {
	struct Case { int value; int radix; const char* text; };
	// Hex is padded to eight digits and shows a negative in two's complement: 2^32 - 5 is
	// FFFFFFFB. Radix 2 gives plain decimal here.
	const Case cases [] = {
		{ 255, 16, "000000FF" },
		{ 8, 8, "10" },
		{ -5, 10, "-5" },
		{ -5, 16, "FFFFFFFB" },
		{ 42, 2, "42" },
	};
	for ( const Case& c : cases ) {
		EXPECT_EQ ( STLString ( c.value, c.radix ), c.text ) << c.value << " radix " << c.radix;
	}
}

TEST ( STLString, WriteAppendsTextLongerThanTheStackBuffer ) {
	STLString text ( "head:" );
	std::string long_text ( 3000, 'x' );
	text.write ( "%s:%d", long_text.c_str (), 7 );
	EXPECT_EQ ( text, "head:" + long_text + ":7" );
}

TEST ( STLString, ClipClampsOutOfRangeBounds ) {
	STLString text ( "abcdef" );
	EXPECT_EQ ( text.clip ( 1, 4 ), "bcd" );
	// The end is exclusive and is cut to the length, 6; a start past the length, or past the end,
	// gives an empty string.
	EXPECT_EQ ( text.clip ( 4, 100 ), "ef" );
	EXPECT_EQ ( text.clip ( 10, 20 ), "" );
	EXPECT_EQ ( text.clip ( 3, 2 ), "" );
}

TEST ( STLString, HexEncodeAndDigitValues ) {
	const unsigned char bytes [] = { 0x00, 0x4A, 0xFF };
	STLString text ( "old" );
	text.hex_encode ( bytes, 3 );
	EXPECT_EQ ( text, "004aff" );
	// Zero bytes still replace the old text.
	text.hex_encode ( bytes, 0 );
	EXPECT_EQ ( text, "" );

	EXPECT_EQ ( STLString::hex_to_byte ( '7' ), 7 );
	EXPECT_EQ ( STLString::hex_to_byte ( 'c' ), 12 );
	EXPECT_EQ ( STLString::hex_to_byte ( 'F' ), 15 );
	EXPECT_EQ ( STLString::hex_to_byte ( 'G' ), 255 );
}
