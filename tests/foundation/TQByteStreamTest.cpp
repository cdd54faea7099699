/*
 * Checks a stream laid over memory the caller supplies. Writes are bounded by the capacity and
 * reads by the length, and a write that runs past the length raises it.
 */
#include "foundation/TQByteStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST ( TQByteStream, WritesStayWithinCapacityAndKeepTheLength ) {
	char buffer [ 12 ];
	memcpy ( buffer, "0123456789__", 12 );
	TQByteStream stream;
	EXPECT_EQ ( stream.GetCaps (), 0u );
	// The capacity is 12 and the length 10, with the cursor at 0, so the first write below lands
	// on the front of the buffer.
	stream.SetBuffer ( buffer, 12, 10 );
	EXPECT_EQ ( stream.GetCaps (), 7u );

	EXPECT_EQ ( stream.WriteBytes ( "abcde", 5 ), 5u );
	EXPECT_EQ ( stream.GetLength (), 10u );			// overwriting inside the length

	stream.Seek ( 8, SEEK_SET );
	// Bytes 8 to 11 take the four characters, which moves the length from 10 up to the capacity of
	// 12.
	EXPECT_EQ ( stream.WriteBytes ( "WXYZ", 4 ), 4u );
	EXPECT_EQ ( stream.GetLength (), 12u );
	EXPECT_EQ ( stream.WriteBytes ( "!", 1 ), 0u );	// full
	EXPECT_EQ ( std::string ( buffer, 12 ), "abcde567WXYZ" );

	stream.SetCursor ( 100 );						// held at the capacity
	EXPECT_EQ ( stream.GetCursor (), 12u );
	EXPECT_EQ ( stream.WriteBytes ( "!", 1 ), 0u );
}

TEST ( TQByteStream, ReadsStopAtTheLength ) {
	const char text [] = "readable";
	TQByteStream stream;
	stream.SetBuffer ( text, 8 );
	EXPECT_EQ ( stream.GetCaps (), ( uint32_t )( TQStream::CAN_READ | TQStream::CAN_SEEK ));
	EXPECT_EQ ( stream.WriteBytes ( "x", 1 ), 0u );

	char out [ 16 ];
	stream.Seek ( 4, SEEK_SET );
	EXPECT_EQ ( stream.ReadBytes ( out, 16 ), 4u );
	EXPECT_EQ ( std::string ( out, 4 ), "able" );
	EXPECT_TRUE ( stream.IsAtEnd ());
	EXPECT_EQ ( stream.ReadBytes ( out, 16 ), 0u );

	// Shortening the length hides the bytes behind it from reading, so a request for 16 gives 2.
	stream.SetLength ( 2 );
	stream.Seek ( 0, SEEK_SET );
	EXPECT_EQ ( stream.ReadBytes ( out, 16 ), 2u );
}
