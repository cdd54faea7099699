/*
 * Checks that a lexing stream keeps its line number in step with the cursor in both directions.
 */
#include "foundation/TQByteStream.h"
#include "foundation/TQLexStream.h"

#include <gtest/gtest.h>

TEST ( TQLexStream, CountsLinesForwardAndBackward ) {
	const char text [] = "a\nb\n\nc";
	TQByteStream source;
	source.SetBuffer ( text, 6 );
	TQLexStream lex;
	EXPECT_EQ ( lex.GetCaps (), 0u );
	lex.SetStream ( &source );
	EXPECT_EQ ( lex.GetCaps (), 5u );

	char out [ 16 ];
	EXPECT_EQ ( lex.ReadBytes ( out, 3 ), 3u );
	EXPECT_EQ ( lex.GetLineNumber (), 2 );
	// Of the 16 bytes asked for, two line feeds and c remain, which takes the line from 2 to 4.
	EXPECT_EQ ( lex.ReadBytes ( out, 16 ), 3u );	// up to the length
	EXPECT_EQ ( lex.GetLineNumber (), 4 );
	EXPECT_TRUE ( lex.IsAtEnd ());
	EXPECT_EQ ( lex.ReadByte (), 0 );

	EXPECT_EQ ( lex.Seek ( 2, SEEK_SET ), 0 );		// back over two line feeds
	EXPECT_EQ ( lex.GetLineNumber (), 2 );
	EXPECT_EQ ( lex.ReadByte (), 'b' );
	EXPECT_EQ ( lex.Seek ( 0, SEEK_SET ), 0 );
	EXPECT_EQ ( lex.GetLineNumber (), 1 );
	EXPECT_EQ ( lex.Seek ( 7, SEEK_SET ), -1 );		// past the end
	EXPECT_EQ ( lex.GetCursor (), 0u );
}

TEST ( TQLexStream, WalkingPastTheSourceFailsInsteadOfLooping ) {
	const char text [] = "ab";
	TQByteStream source;
	source.SetBuffer ( text, 2 );
	TQLexStream lex;
	lex.SetStream ( &source );
	// Unlike the refused Seek above, which leaves the cursor alone, this failing call stops at the
	// source's end, 2.
	EXPECT_EQ ( lex.SetCursor ( 10 ), -1 );
	EXPECT_EQ ( lex.GetCursor (), 2u );
}
