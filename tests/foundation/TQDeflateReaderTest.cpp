#include "TQDeflateTestData.h"

#include "foundation/TQByteStream.h"
#include "foundation/TQDeflateReader.h"
#include "foundation/TQDeflateWriter.h"
#include "foundation/TQMemStream.h"
#include "foundation/TQZip.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace {

std::string Compress ( const std::string& data ) {
	TQLeanArray < uint8_t > compressed;
	EXPECT_EQ ( TQZip::Deflate ( data.data (), ( uint32_t )data.size (), compressed ), 0 );
	return std::string (( const char* )compressed.Data (), compressed.Size ());
}

std::string ReadAll ( TQStream& stream, uint32_t step ) {
	std::string result;
	std::string buffer ( step, '\0' );
	uint32_t count;
	while (( count = stream.ReadBytes ( &buffer [ 0 ], step )) > 0 ) {
		result.append ( buffer.data (), count );
	}
	return result;
}

} // namespace

TEST ( TQDeflateReader, ReadsToTheEndAndAgainAfterSeekingToZero ) {
	const std::string data = MakeDeflateTestData ( 10000 );
	const std::string compressed = Compress ( data );
	TQByteStream source;
	source.SetBuffer ( compressed.data (), ( uint32_t )compressed.size ());

	TQDeflateReader reader;
	ASSERT_TRUE ( reader.Open ( source ));
	EXPECT_EQ ( ReadAll ( reader, 777 ), data );
	EXPECT_TRUE ( reader.IsAtEnd ());
	EXPECT_FALSE ( reader.HasError ());
	EXPECT_EQ ( reader.GetLength (), 10000u );

	ASSERT_EQ ( reader.Seek ( 0, SEEK_SET ), 0 );
	EXPECT_FALSE ( reader.IsAtEnd ());
	EXPECT_EQ ( ReadAll ( reader, 4096 ), data );
}

TEST ( TQDeflateReader, SeeksBackAcrossChunksAndRestarts ) {
	const std::string data = MakeDeflateTestData ( 9000 );
	const std::string compressed = Compress ( data );
	TQMemStream source;
	source.WriteBytes ( "prefix", 6 );		// the reader starts at the source's cursor
	source.WriteBytes ( compressed.data (), ( uint32_t )compressed.size ());
	source.Seek ( 6, SEEK_SET );

	TQDeflateReader reader;
	ASSERT_TRUE ( reader.Open ( source ));
	char buffer [ 16 ];
	struct Case { uint32_t position; uint32_t size; };
	const Case cases [] = {
		{ 6000, 16 },	// forward to chunk 2 through the read position
		{ 4095, 2 },	// one byte back, across a chunk boundary
		{ 100, 16 },	// far back: inflation restarts
		{ 8990, 16 },	// the last bytes: a short read
	};
	// Forward seeks are bounded by what has been inflated, so read up to 7000 first.
	std::string head ( 7000, '\0' );
	ASSERT_EQ ( reader.ReadBytes ( &head [ 0 ], 7000 ), 7000u );
	for ( const Case& c : cases ) {
		if ( c.position > reader.GetLength ()) {
			reader.Seek ( 0, SEEK_END );
			std::string skip ( c.position - reader.GetCursor (), '\0' );
			reader.ReadBytes ( &skip [ 0 ], ( uint32_t )skip.size ());
		}
		ASSERT_EQ ( reader.Seek ( c.position, SEEK_SET ), 0 ) << c.position;
		uint32_t expected = std::min < uint32_t >( c.size, ( uint32_t )data.size () - c.position );
		ASSERT_EQ ( reader.ReadBytes ( buffer, c.size ), expected ) << c.position;
		EXPECT_EQ ( std::string ( buffer, expected ), data.substr ( c.position, expected )) << c.position;
	}
	EXPECT_EQ ( reader.Seek ( 9001, SEEK_SET ), -1 );
}

TEST ( TQDeflateReader, CorruptAndTruncatedDataAreErrors ) {
	const std::string data = MakeDeflateTestData ( 6000 );
	const std::string compressed = Compress ( data );

	struct Case { const char* name; std::string bytes; };
	std::string flipped = compressed;
	flipped [ 0 ] = ( char )0xFF;	// block type 3 does not exist
	const Case cases [] = {
		{ "truncated", compressed.substr ( 0, compressed.size () / 2 ) },
		{ "cut before the end marker", compressed.substr ( 0, compressed.size () - 1 ) },
		{ "invalid block type", flipped },
		{ "empty", "" },
	};
	for ( const Case& c : cases ) {
		TQByteStream source;
		source.SetBuffer ( c.bytes.data (), ( uint32_t )c.bytes.size ());
		TQDeflateReader reader;
		ASSERT_TRUE ( reader.Open ( source ));
		std::string out = ReadAll ( reader, 1000 );
		EXPECT_TRUE ( reader.HasError ()) << c.name;
		EXPECT_EQ ( reader.GetError (), Z_DATA_ERROR ) << c.name;
		// Bytes inflated before the fault are genuine; the error tells they are not all.
		EXPECT_LE ( out.size (), data.size ()) << c.name;
		EXPECT_EQ ( out, data.substr ( 0, out.size ())) << c.name;
		EXPECT_TRUE ( reader.IsAtEnd ()) << c.name;
	}
}

TEST ( TQDeflateReader, ReadsZlibAndGzipWrappedDataByWindowBits ) {
	const std::string data = MakeDeflateTestData ( 3000 );
	for ( int windowBits : { 15, 15 + 16 }) {
		TQMemStream compressed;
		TQDeflateWriter writer;
		writer.SetWindowBits ( windowBits );
		ASSERT_TRUE ( writer.Open ( compressed ));
		writer.WriteBytes ( data.data (), ( uint32_t )data.size ());
		writer.Close ();

		compressed.Seek ( 0, SEEK_SET );
		TQDeflateReader reader;
		reader.SetWindowBits ( windowBits );
		ASSERT_TRUE ( reader.Open ( compressed ));
		EXPECT_EQ ( ReadAll ( reader, 512 ), data ) << windowBits;
		EXPECT_FALSE ( reader.HasError ()) << windowBits;
	}

	TQMemStream source;
	TQDeflateReader reader;
	reader.SetWindowBits ( 99 );
	EXPECT_FALSE ( reader.Open ( source ));
	EXPECT_EQ ( reader.GetCaps (), 0u );
}

// Highly compressible data is all read from the source long before zlib has
// given out every byte it stands for: that is no truncation. Sizes across two
// chunk edges catch the input running out exactly as a chunk fills.
TEST ( TQDeflateReader, InflatesOutputHeldBackAfterTheLastInput ) {
	for ( size_t size = 2000; size <= 4200; ++size ) {
		const std::string data ( size, '%' );
		const std::string compressed = Compress ( data );
		TQByteStream source;
		source.SetBuffer ( compressed.data (), ( uint32_t )compressed.size ());

		TQDeflateReader reader;
		ASSERT_TRUE ( reader.Open ( source ));
		ASSERT_EQ ( ReadAll ( reader, 1000 ), data ) << size;
		ASSERT_FALSE ( reader.HasError ()) << size;
	}
}
