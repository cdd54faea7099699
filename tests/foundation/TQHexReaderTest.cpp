/*
 * Checks hex decoding on its own and then as the inverse of the writer, with memory streams
 * holding the text and the decoded bytes.
 */
#include "foundation/TQByteStream.h"
#include "foundation/TQHexReader.h"
#include "foundation/TQHexWriter.h"
#include "foundation/TQMemStream.h"

#include <gtest/gtest.h>

#include <string>

static std::string DecodeHex ( const std::string& text ) {
	TQByteStream source;
	source.SetBuffer ( text.data (), ( uint32_t )text.size ());
	TQHexReader reader;
	reader.Open ( source );
	std::string result;
	// Deliberately tiny, so longer texts take several reads: "Hello" arrives as 3 bytes, then 2,
	// and the reader must carry on where it stopped.
	char buffer [ 3 ];
	uint32_t count;
	while (( count = reader.ReadBytes ( buffer, sizeof ( buffer ))) > 0 ) {
		result.append ( buffer, count );
	}
	return result;
}

TEST ( TQHexReader, DecodesPairsInEitherCaseAndDropsAnOddDigit ) {
	EXPECT_EQ ( DecodeHex ( "4A4" ), "\x4A" );
	EXPECT_EQ ( DecodeHex ( "48656c6C6F" ), "Hello" );
	EXPECT_EQ ( DecodeHex ( "" ), "" );
	// A non-digit counts as 255: 'z' then '0' gives (255 * 16 + 0) mod 256.
	EXPECT_EQ ( DecodeHex ( "z0" ), "\xF0" );
}

TEST ( TQHexReader, RoundTripsThroughTheWriter ) {
	std::string bytes;
	// The cast keeps the low 8 bits; as 13 is odd, 256 steps visit every byte value. The first
	// four are 0, 13, 26 and 39, hence "000d1a27" below.
	for ( int i = 0; i < 1500; ++i ) bytes += ( char )( i * 13 );

	TQMemStream text;
	TQHexWriter writer;
	ASSERT_TRUE ( writer.Open ( text ));
	EXPECT_EQ ( writer.WriteBytes ( bytes.data (), ( uint32_t )bytes.size ()), 1500u );
	EXPECT_EQ ( writer.GetLength (), 1500u );
	writer.Close ();
	EXPECT_EQ ( text.GetLength (), 3000u );
	EXPECT_EQ ( text.ToString ().substr ( 0, 8 ), "000d1a27" );

	// Rewinds so that decoding begins at the first digit.
	text.Seek ( 0, SEEK_SET );
	TQHexReader reader;
	reader.Open ( text );
	TQMemStream decoded;
	EXPECT_EQ ( decoded.WriteStream ( reader ), 1500u );
	EXPECT_EQ ( decoded.ToString (), bytes );
}
