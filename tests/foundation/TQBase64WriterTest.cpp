/*
 * Feeds bytes to the writer in uneven pieces and checks the text before and after the close, then
 * sends many lengths through the string class's encode and decode helpers and back.
 */
#include "foundation/STLString.h"
#include "foundation/TQBase64Writer.h"
#include "foundation/TQMemStream.h"

#include <gtest/gtest.h>

#include <string>

TEST ( TQBase64Writer, EncodesAcrossWritesAndPadsOnClose ) {
	TQMemStream text;
	TQBase64Writer writer;
	ASSERT_TRUE ( writer.Open ( text ));
	EXPECT_EQ ( writer.WriteBytes ( "Hel", 3 ), 3u );
	// Eight bytes make two whole groups; the two left over must be joined with the first byte of
	// the next write.
	EXPECT_EQ ( writer.WriteBytes ( "lo, w", 5 ), 5u );
	EXPECT_EQ ( writer.WriteBytes ( "orld!", 5 ), 5u );
	EXPECT_EQ ( writer.GetCursor (), 13u );
	EXPECT_EQ ( text.ToString (), "SGVsbG8sIHdvcmxk" );	// the last byte waits for close
	writer.Close ();
	EXPECT_EQ ( text.ToString (), "SGVsbG8sIHdvcmxkIQ==" );
	EXPECT_EQ ( writer.GetCaps (), 0u );
}

TEST ( TQBase64Writer, StringHelpersRoundTripEveryLength ) {
	std::string bytes;
	// A step of 7 shares no factor with 256, so 300 bytes run through every byte value, zero
	// included.
	for ( int i = 0; i < 300; ++i ) bytes += ( char )( i * 7 + 3 );
	for ( uint32_t length : { 0u, 1u, 2u, 3u, 4u, 299u, 300u }) {
		STLString text;
		text.base_64_encode ( bytes.data (), length );
		// Each started group of three takes four characters: length 4 gives 6 / 3 * 4 = 8, and
		// length 0 gives none.
		EXPECT_EQ ( text.size (), ( length + 2 ) / 3 * 4 );
		char decoded [ 300 ];
		ASSERT_EQ ( text.base_64_decode ( decoded, sizeof ( decoded )), length );
		EXPECT_EQ ( std::string ( decoded, length ), bytes.substr ( 0, length ));
	}

	STLString text ( "YWJjZGVm" );
	char small [ 4 ];
	EXPECT_EQ ( text.base_64_decode ( small, 4 ), 4u );	// held to the buffer size
	EXPECT_EQ ( std::string ( small, 4 ), "abcd" );
}
