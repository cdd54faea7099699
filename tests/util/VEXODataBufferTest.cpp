// Data buffer loading, saving, the compressed-name rule and in-place transforms.
#include "util/VEXODataBuffer.h"

#include "foundation/ScratchDir.h"
#include "foundation/TQHexReader.h"
#include "foundation/TQHexWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string Contents ( VEXODataBuffer& buffer ) {
	const void* bytes;
	uint32_t size;
	buffer.Lock ( &bytes, &size );
	std::string text ( static_cast < const char* >( bytes ), size );
	buffer.Unlock ();
	return text;
}

} // namespace

TEST ( VEXODataBuffer, LoadFileReadsAllOrLeavesTheContents ) {

	std::string path = testing::TempDir () + "vexo_buffer_file.bin";
	FILE* file = fopen ( path.c_str (), "wb" );
	fwrite ( "ab\0cd", 1, 5, file );
	fclose ( file );

	VEXODataBuffer buffer;
	buffer.Load ( "old", 3 );
	EXPECT_FALSE ( buffer.LoadFile (( path + ".missing" ).c_str ()));
	EXPECT_EQ ( Contents ( buffer ), "old" );
	EXPECT_TRUE ( buffer.LoadFile ( path.c_str ()));
	EXPECT_EQ ( Contents ( buffer ), std::string ( "ab\0cd", 5 ));
	remove ( path.c_str ());

	buffer.Load ( "x", 0 );
	EXPECT_EQ ( Contents ( buffer ), "" );
}

TEST ( VEXODataBuffer, FailedInflateKeepsTheBytes ) {

	// "hello" as raw deflate data.
	const unsigned char deflated [] = { 0xcb, 0x48, 0xcd, 0xc9, 0xc9, 0x07, 0x00 };
	VEXODataBuffer buffer;
	buffer.Load ( deflated, sizeof ( deflated ));
	EXPECT_TRUE ( buffer.Inflate ( -15 ));
	EXPECT_EQ ( Contents ( buffer ), "hello" );

	buffer.Load ( "\xff\xff\xff\xff", 4 );
	EXPECT_FALSE ( buffer.Inflate ( -15 ));
	EXPECT_EQ ( Contents ( buffer ), "\xff\xff\xff\xff" );

	// A stream cut short decodes a little before it fails: the input stays.
	buffer.Load ( deflated, 3 );
	EXPECT_FALSE ( buffer.Inflate ( -15 ));
	EXPECT_EQ ( Contents ( buffer ), std::string ( reinterpret_cast < const char* >( deflated ), 3 ));
}

TEST ( VEXODataBuffer, CompressedNamesAndTheModesThatInflateThem ) {

	struct Case {
		uint32_t	mode;
		const char*	name;
		bool		compressed;
		bool		inflates;
	};
	const Case cases [] = {
		{ VEXODataBuffer::INFLATE_ON_EXT,	"level.GZ",		true,	true },
		{ VEXODataBuffer::INFLATE_ON_EXT,	".gz",			false,	false },
		{ VEXODataBuffer::INFLATE_ON_EXT,	".zip",			true,	true },
		{ 7,								"pack.Zip",		true,	true },
		{ VEXODataBuffer::INFLATE_ON_EXT,	"level.gzip",	false,	false },
		{ VEXODataBuffer::INFLATE_ON_EXT,	"",				false,	false },
		{ VEXODataBuffer::FORCE_INFLATE,	"level.txt",	false,	true },
		{ VEXODataBuffer::NO_INFLATE,		"level.gz",		true,	false },
	};
	for ( const Case& c : cases ) {
		EXPECT_EQ ( VEXODataBuffer::IsCompressedName ( c.name ), c.compressed ) << c.name;
		EXPECT_EQ ( VEXODataBuffer::InflatesOnLoad ( c.mode, c.name ), c.inflates ) << c.mode << " " << c.name;
	}
	EXPECT_FALSE ( VEXODataBuffer::IsCompressedName ( nullptr ));
}

TEST ( VEXODataBuffer, SaveCreatesFoldersAndReportsWhatCannotBeWritten ) {

	ScratchDir dir;
	VEXODataBuffer buffer;
	buffer.Load ( "a\0b", 3 );
	EXPECT_TRUE ( buffer.Save (( dir / "one/two/file.bin" ).c_str ()));
	EXPECT_EQ ( ScratchDir::ReadFile ( dir / "one/two/file.bin" ), std::string ( "a\0b", 3 ));
	EXPECT_FALSE ( buffer.Save (( dir / "one" ).c_str ()));

	// A full device takes the bytes into the C library's buffer and fails
	// only when they are flushed at the close.
	buffer.Load ( "x", 1 );
	EXPECT_FALSE ( buffer.Save ( "/dev/full" ));
}

TEST ( VEXODataBuffer, EncodeAndDecodeReplaceTheContents ) {

	VEXODataBuffer buffer;
	buffer.Load ( "abc", 3 );
	TQHexWriter writer;
	buffer.Encode ( writer );
	EXPECT_EQ ( Contents ( buffer ), "616263" );
	TQHexReader reader;
	EXPECT_TRUE ( buffer.Decode ( reader ));
	EXPECT_EQ ( Contents ( buffer ), "abc" );
	buffer.Clear ();
	EXPECT_EQ ( Contents ( buffer ), "" );
}
