/*
 * Checks the TQZip wrapper around zlib through its buffer form, its stream form and its error
 * strings. Test data is compressed and unpacked again, then damaged to see that a failure reports
 * the right zlib code without touching the caller's array. The tests share no state, so they can
 * run in any order.
 */
#include "TQDeflateTestData.h"

#include "foundation/TQByteStream.h"
#include "foundation/TQMemStream.h"
#include "foundation/TQZip.h"

#include <gtest/gtest.h>

#include <zlib.h>

TEST ( TQZip, BufferRoundTrip ) {
	// Zero and one byte are the smallest inputs; the larger sizes make the data pass through in
	// bulk.
	for ( uint32_t size : { 0u, 1u, 16384u, 50000u }) {
		const std::string data = MakeDeflateTestData ( size );
		TQLeanArray < uint8_t > compressed;
		ASSERT_EQ ( TQZip::Deflate ( data.data (), size, compressed ), 0 ) << size;
		TQLeanArray < uint8_t > out;
		ASSERT_EQ ( TQZip::Inflate ( compressed.Data (), compressed.Size (), out ), 0 ) << size;
		EXPECT_EQ ( std::string (( const char* )out.Data (), out.Size ()), data ) << size;
	}
}

TEST ( TQZip, BrokenInputFailsAndLeavesTheOutputAlone ) {
	const std::string data = MakeDeflateTestData ( 40000 );
	TQLeanArray < uint8_t > compressed;
	ASSERT_EQ ( TQZip::Deflate ( data.data (), ( uint32_t )data.size (), compressed ), 0 );

	std::string corrupt (( const char* )compressed.Data (), compressed.Size ());
	// 0xFF cannot start valid data: its low bits select the reserved deflate block type, and as a
	// zlib header it names method 15.
	corrupt [ 0 ] = ( char )0xFF;
	struct Case { const char* name; std::string bytes; };
	const Case cases [] = {
		{ "truncated", std::string (( const char* )compressed.Data (), compressed.Size () - 5 ) },
		{ "corrupt", corrupt },
		{ "empty", "" },
	};
	for ( const Case& c : cases ) {
		TQLeanArray < uint8_t > out;
		// The three elements and the 42 are a marker that would show a resize or partial write by
		// the failed call.
		out.Init ( 3 );
		out [ 0 ] = 42;
		EXPECT_EQ ( TQZip::Inflate ( c.bytes.data (), ( uint32_t )c.bytes.size (), out ), Z_DATA_ERROR ) << c.name;
		ASSERT_EQ ( out.Size (), 3u ) << c.name;
		EXPECT_EQ ( out [ 0 ], 42 ) << c.name;
	}

	TQLeanArray < uint8_t > out;
	// Level 42 lies outside zlib's range of -1 to 9.
	EXPECT_EQ ( TQZip::Deflate ( data.data (), 10, out, 42 ), Z_STREAM_ERROR );
	EXPECT_EQ ( out.Size (), 0u );
}

TEST ( TQZip, StreamFormsStopAtAShortWrite ) {
	const std::string data = MakeDeflateTestData ( 40000 );
	TQByteStream source;
	source.SetBuffer ( data.data (), ( uint32_t )data.size ());
	char small [ 100 ];
	TQByteStream full;
	// Only 100 bytes are available, so the compressed data has to overrun the target and the short
	// write surfaces as Z_ERRNO.
	full.SetBuffer ( small, sizeof ( small ), 0 );
	EXPECT_EQ ( TQZip::Deflate ( source, full ), Z_ERRNO );
}

TEST ( TQZip, ErrorStringsOnlyReturnTheirMessage ) {
	testing::internal::CaptureStderr ();
	EXPECT_STREQ ( TQZip::ErrorString ( Z_DATA_ERROR ), "zpipe: invalid or incomplete deflate data" );
	EXPECT_STREQ ( TQZip::ErrorString ( Z_MEM_ERROR ), "zpipe: out of memory" );
	EXPECT_STREQ ( TQZip::ErrorString ( Z_STREAM_ERROR ), "zpipe: invalid compression level" );
	EXPECT_STREQ ( TQZip::ErrorString ( Z_VERSION_ERROR ), "zpipe: zlib version mismatch!" );
	// 5 is no zlib result code, so this covers the fallback text.
	EXPECT_STREQ ( TQZip::ErrorString ( 5 ), "zpipe: ok" );
	EXPECT_EQ ( testing::internal::GetCapturedStderr (), "" );
}
