/*
 * Compresses through a writer laid over a memory stream and checks the bytes by inflating them
 * with TQZip. Close must come before the bytes are taken, since deflate holds output back until
 * the stream is finished.
 */
#include "TQDeflateTestData.h"

#include "foundation/TQDeflateWriter.h"
#include "foundation/TQMemStream.h"
#include "foundation/TQZip.h"

#include <gtest/gtest.h>

TEST ( TQDeflateWriter, EmptyStreamIsValidRawDeflate ) {
	TQMemStream compressed;
	TQDeflateWriter writer;
	ASSERT_TRUE ( writer.Open ( compressed ));
	// 2 is the write capability alone, without reading or seeking.
	EXPECT_EQ ( writer.GetCaps (), 2u );
	writer.Close ();
	EXPECT_EQ ( writer.GetCaps (), 0u );
	// Deflate ends even empty input with a final block, so some bytes must appear.
	ASSERT_GT ( compressed.GetLength (), 0u );

	STLString bytes = compressed.ToString ();
	TQLeanArray < uint8_t > out;
	EXPECT_EQ ( TQZip::Inflate ( bytes.data (), ( uint32_t )bytes.size (), out ), 0 );
	EXPECT_EQ ( out.Size (), 0u );
}

TEST ( TQDeflateWriter, PiecewiseWritesInflateToTheSameBytes ) {
	const std::string data = MakeDeflateTestData ( 20000 );
	for ( int level : { 0, 1, 9 }) {
		TQMemStream compressed;
		TQDeflateWriter writer;
		writer.SetCompressionLevel ( level );
		ASSERT_TRUE ( writer.Open ( compressed ));
		// Six pieces of 3333 bytes leave a last one of 2.
		for ( size_t at = 0; at < data.size (); at += 3333 ) {
			uint32_t size = ( uint32_t )std::min < size_t >( 3333, data.size () - at );
			EXPECT_EQ ( writer.WriteBytes ( data.data () + at, size ), size );
		}
		writer.Close ();

		STLString bytes = compressed.ToString ();
		TQLeanArray < uint8_t > out;
		ASSERT_EQ ( TQZip::Inflate ( bytes.data (), ( uint32_t )bytes.size (), out ), 0 ) << level;
		EXPECT_EQ ( std::string (( const char* )out.Data (), out.Size ()), data ) << level;
	}

	TQMemStream destination;
	TQDeflateWriter badLevel;
	// zlib has no level 42; the refusal shows up in Open.
	badLevel.SetCompressionLevel ( 42 );
	EXPECT_FALSE ( badLevel.Open ( destination ));
}
