/*
 * Reads Base64 text through the reader in steps of several sizes, then seeks and closes it. The
 * fixture joins text, source stream and reader, and its read loop drains the reader from wherever
 * its cursor stands, so a test can seek and drain again.
 */
#include "foundation/TQBase64Reader.h"
#include "foundation/TQByteStream.h"
#include "foundation/TQMemStream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Base64Fixture {
	explicit Base64Fixture ( const std::string& text ) : mText ( text ) {
		mSource.SetBuffer ( mText.data (), ( uint32_t )mText.size ());
		mReader.Open ( mSource );
	}
	// The step may be at most 64, the size of the buffer; a read of zero bytes ends the loop.
	std::string ReadAll ( uint32_t step ) {
		std::string result;
		char buffer [ 64 ];
		uint32_t count;
		while (( count = mReader.ReadBytes ( buffer, step )) > 0 ) {
			result.append ( buffer, count );
		}
		return result;
	}
	std::string mText;
	TQByteStream mSource;
	TQBase64Reader mReader;
};

} // namespace

TEST ( TQBase64Reader, ByteAtATimeStopsAtThePaddedGroup ) {
	Base64Fixture fixture ( "YWI=" );
	EXPECT_EQ ( fixture.ReadAll ( 1 ), "ab" );

	Base64Fixture whole ( "SGVsbG8sIHdvcmxkIQ==" );
	EXPECT_EQ ( whole.ReadAll ( 64 ), "Hello, world!" );
	Base64Fixture odd ( "SGVsbG8sIHdvcmxkIQ==" );
	// Steps of 5 cut across the three-byte groups: the 13 bytes arrive as 5, 5 and 3.
	EXPECT_EQ ( odd.ReadAll ( 5 ), "Hello, world!" );

	Base64Fixture unpadded ( "YWJjZA" );		// a group cut short is padded
	EXPECT_EQ ( unpadded.ReadAll ( 64 ), "abcd" );
}

TEST ( TQBase64Reader, SeeksBackInsideTheDecodedData ) {
	Base64Fixture fixture ( "SGVsbG8sIHdvcmxkIQ==" );
	EXPECT_EQ ( fixture.ReadAll ( 64 ), "Hello, world!" );
	// The reader does not report its end even after a read gave nothing, so loops go by the count.
	EXPECT_FALSE ( fixture.mReader.IsAtEnd ());

	ASSERT_EQ ( fixture.mReader.Seek ( 1, SEEK_SET ), 0 );
	EXPECT_EQ ( fixture.ReadAll ( 4 ), "ello, world!" );
	// Offsets count decoded bytes: 7 lies inside the third group, bytes 6 to 8, so that group is
	// entered at its second byte.
	ASSERT_EQ ( fixture.mReader.Seek ( 7, SEEK_SET ), 0 );
	EXPECT_EQ ( fixture.ReadAll ( 2 ), "world!" );
}

TEST ( TQBase64Reader, StartsAtTheSourceCursorAndDetachesOnClose ) {
	TQMemStream source;
	source.WriteBytes ( "junkYWJj", 8 );
	// The reader's offset 0 is where the source stood at the open, so the later seek to 0 returns
	// to 'a' and not to the junk.
	source.Seek ( 4, SEEK_SET );
	TQBase64Reader reader;
	ASSERT_TRUE ( reader.Open ( source ));
	EXPECT_EQ ( reader.GetCaps (), 5u );
	char buffer [ 8 ];
	ASSERT_EQ ( reader.ReadBytes ( buffer, 8 ), 3u );
	EXPECT_EQ ( std::string ( buffer, 3 ), "abc" );
	reader.Seek ( 0, SEEK_SET );
	EXPECT_EQ ( reader.ReadBytes ( buffer, 1 ), 1u );
	EXPECT_EQ ( buffer [ 0 ], 'a' );

	reader.Close ();
	EXPECT_EQ ( reader.GetCaps (), 0u );
	EXPECT_EQ ( reader.ReadBytes ( buffer, 8 ), 0u );
}
