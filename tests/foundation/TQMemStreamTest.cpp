/*
 * Checks a growing byte stream stored in chunks: its length and cursor must behave as if the bytes
 * were contiguous, whatever the chunk size, and a move must leave the source usable.
 */
#include "foundation/TQMemStream.h"

#include <gtest/gtest.h>

#include <string>

TEST ( TQMemStream, ChunkCountFollowsTheHighestPosition ) {
	TQMemStream stream;
	EXPECT_EQ ( stream.GetChunkCount (), 0u );
	std::string block ( 2048, 'k' );
	stream.WriteBytes ( block.data (), 2048 );
	EXPECT_EQ ( stream.GetChunkCount (), 2u );	// position 2048 lives in the second chunk
	EXPECT_EQ ( stream.GetLength (), 2048u );
	EXPECT_EQ ( stream.WriteBytes ( "x", 0 ), 0u );
	EXPECT_EQ ( stream.GetLength (), 2048u );
}

TEST ( TQMemStream, ReadsAndWritesAcrossChunkBoundaries ) {
	TQMemStream stream;
	// Chunks of 7 against writes of 13 make the pieces start at varying offsets inside a chunk.
	stream.SetChunkSize ( 7 );
	std::string data;
	for ( int i = 0; i < 100; ++i ) data += ( char )( i * 3 );

	// Write in uneven pieces, then overwrite a span that crosses three chunks.
	for ( size_t at = 0; at < data.size (); at += 13 ) {
		// 100 is 7 * 13 + 9, so the last piece is cut to 9 bytes.
		stream.WriteBytes ( data.data () + at, ( uint32_t )std::min < size_t >( 13, data.size () - at ));
	}
	ASSERT_EQ ( stream.GetLength (), 100u );
	stream.Seek ( 5, SEEK_SET );
	// Bytes 5 to 20 touch the chunks 0-6, 7-13 and 14-20. The cursor ends at 21, and the length
	// stays 100 because nothing was written past the old end.
	stream.WriteBytes ( "ABCDEFGHIJKLMNOP", 16 );
	data.replace ( 5, 16, "ABCDEFGHIJKLMNOP" );
	EXPECT_EQ ( stream.GetLength (), 100u );
	EXPECT_EQ ( stream.GetCursor (), 21u );

	stream.Seek ( 3, SEEK_SET );
	char buffer [ 200 ];
	EXPECT_EQ ( stream.ReadBytes ( buffer, 200 ), 97u );
	EXPECT_EQ ( std::string ( buffer, 97 ), data.substr ( 3 ));
	EXPECT_EQ ( stream.ReadBytes ( buffer, 1 ), 0u );
	EXPECT_TRUE ( stream.IsAtEnd ());
}

TEST ( TQMemStream, ClearAndSetChunkSizeEmptyTheStream ) {
	TQMemStream stream;
	stream.WriteBytes ( "hello", 5 );
	stream.Clear ();
	EXPECT_EQ ( stream.GetLength (), 0u );
	EXPECT_EQ ( stream.GetCursor (), 0u );
	EXPECT_EQ ( stream.GetChunkCount (), 0u );
	EXPECT_EQ ( stream.GetChunkSize (), 2048u );

	stream.WriteBytes ( "hello", 5 );
	stream.SetChunkSize ( 1024 );
	EXPECT_EQ ( stream.GetLength (), 0u );
	EXPECT_EQ ( stream.GetChunkSize (), 1024u );
	// Reserve adds room but no content: 5000 bytes need five chunks of 1024, while the length
	// stays 0.
	EXPECT_TRUE ( stream.Reserve ( 5000 ));
	EXPECT_EQ ( stream.GetChunkCount (), 5u );
	EXPECT_EQ ( stream.GetLength (), 0u );
}

TEST ( TQMemStream, MovingTakesTheBytesAndEmptiesTheSource ) {
	TQMemStream source;
	source.SetChunkSize ( 7 );
	std::string data ( 100, 'm' );
	data [ 50 ] = 'x';
	source.WriteBytes ( data.data (), 100 );

	TQMemStream taken;
	taken.WriteBytes ( "old", 3 );
	taken = std::move ( source );
	EXPECT_EQ ( taken.GetChunkSize (), 7u );
	EXPECT_EQ ( taken.GetLength (), 100u );
	EXPECT_EQ ( taken.GetCursor (), 100u );
	EXPECT_EQ ( taken.ToString (), data );

	EXPECT_EQ ( source.GetLength (), 0u );
	EXPECT_EQ ( source.GetChunkCount (), 0u );
	EXPECT_EQ ( source.GetChunkSize (), 7u );
	// The emptied source must accept new bytes, still with its chunk size of 7.
	source.WriteBytes ( "again", 5 );
	EXPECT_EQ ( source.ToString (), "again" );
}
