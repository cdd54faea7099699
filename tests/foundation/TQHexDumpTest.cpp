/*
 * Compares whole generated C headers, character for character, for several byte counts and row
 * widths. Dump writes into a memory stream and returns its text.
 */
#include "foundation/TQHexDump.h"
#include "foundation/TQMemStream.h"

#include <gtest/gtest.h>

// A literal passed as bytes ends at its first zero byte, so a case containing 0x00 needs an
// explicit length.
static std::string Dump ( const std::string& bytes, uint32_t columns ) {
	TQMemStream stream;
	TQHexDump::DumpAsCPPHeader ( stream, "DATA", bytes.data (), ( uint32_t )bytes.size (), columns );
	return stream.ToString ();
}

TEST ( TQHexDump, WritesAHeaderWithRowsOfColumns ) {
	const std::string head =
		"#ifndef _DATA_H\n"
		"#define _DATA_H\n"
		"\n";
	const std::string tail =
		"};\n"
		"\n"
		"#endif\n";

	EXPECT_EQ ( Dump ( "\x01\x02\x03", 16 ), head +
		"#define DATA_SIZE 0x00000003\n"
		"\n"
		"unsigned char DATA [] = {\n"
		"\t0x01, 0x02, 0x03,\n" + tail );

	EXPECT_EQ ( Dump ( "\x0A\x0B\x0C\x0D\xFF", 2 ), head +
		"#define DATA_SIZE 0x00000005\n"
		"\n"
		"unsigned char DATA [] = {\n"
		"\t0x0A, 0x0B,\n"
		"\t0x0C, 0x0D,\n"
		"\t0xFF," + tail );	// a last item that opens a row closes on its line

	EXPECT_EQ ( Dump ( "", 16 ), head +
		"#define DATA_SIZE 0x00000000\n"
		"\n"
		"unsigned char DATA [] = {\n"
		"\t\n" + tail );

	// Zero columns means no row breaks, not a division by zero or one byte per row.
	EXPECT_EQ ( Dump ( "\x01\x02", 0 ), head +
		"#define DATA_SIZE 0x00000002\n"
		"\n"
		"unsigned char DATA [] = {\n"
		"\t0x01, 0x02,\n" + tail );
}
