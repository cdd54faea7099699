// Data buffer loading and in-place inflation.
#include "util/VEXODataBuffer.h"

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
