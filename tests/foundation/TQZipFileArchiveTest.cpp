/*
 * Checks how the directory of a zip archive is read into a tree of folders and files, and how
 * names are looked up in it. Archives are built in memory, some are damaged by patching single
 * fields, and a helper saves them to a scratch folder and opens them. Folders and files hang from
 * their parent in two separate linked lists, which the count helpers walk. A damaged archive has
 * to fail when it is opened and leave nothing to be found.
 */
#include "foundation/TQZipFileArchive.h"

#include "foundation/ScratchDir.h"
#include "foundation/ZipTestWriter.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Returns -2 when the bytes cannot be saved, so that a failed write is not taken for the -1 with
// which Open refuses an archive.
int OpenBytes ( TQZipFileArchive& archive, const ScratchDir& dir, const std::vector < uint8_t >& bytes ) {
	std::string path = dir / "test.zip";
	if ( !ZipTestWriter::Save ( path, bytes )) return -2;
	return archive.Open ( path.c_str ());
}

// Counts direct children; deeper folders hang from the lists of those children.
size_t CountDirs ( const TQZipFileDir* dir ) {
	size_t count = 0;
	for ( const TQZipFileDir* child = dir->mChildDirs; child; child = child->mNext ) ++count;
	return count;
}

size_t CountFiles ( const TQZipFileDir* dir ) {
	size_t count = 0;
	for ( const TQZipFileEntry* entry = dir->mChildFiles; entry; entry = entry->mNext ) ++count;
	return count;
}

} // namespace

TEST ( TQZipFileArchive, ReadsTreeWithCommentAndFindsNamesCaseInsensitively ) {
	ScratchDir dir;
	ZipTestWriter zip;
	zip.Add ( "README.TXT", "hello" );
	zip.Add ( "images/Logo.png", "png" );
	// The 0 stores the data as it is. Without it the writer deflates, which the checks below see
	// as methods 0 and 8.
	zip.Add ( "images/sub/deep.bin", "deep", 0 );
	zip.AddDir ( "empty/" );
	// The comment comes after the end record, so the record is not in the last 22 bytes and has to
	// be searched for.
	zip.mComment = std::string ( 1000, 'c' );

	TQZipFileArchive archive;
	ASSERT_EQ ( OpenBytes ( archive, dir, zip.Build ()), 0 );

	const TQZipFileEntry* readme = archive.FindEntry ( "readme.txt" );
	ASSERT_NE ( readme, nullptr );
	// Lookups ignore case, but the stored name keeps its own, without the path before it.
	EXPECT_EQ ( readme->mName, "README.TXT" );
	EXPECT_EQ ( readme->mUncompressedSize, 5u );
	EXPECT_EQ ( readme->mCompression, 8 );

	ASSERT_NE ( archive.FindEntry ( "IMAGES/logo.PNG" ), nullptr );
	ASSERT_NE ( archive.FindEntry ( "/images/SUB/deep.bin" ), nullptr );
	EXPECT_EQ ( archive.FindEntry ( "images/sub/deep.bin" )->mCompression, 0 );
	EXPECT_EQ ( archive.FindEntry ( "images/" ), nullptr );
	EXPECT_EQ ( archive.FindEntry ( "images/missing.png" ), nullptr );
	EXPECT_EQ ( archive.FindEntry ( "nowhere/Logo.png" ), nullptr );
	EXPECT_EQ ( archive.FindEntry ( nullptr ), nullptr );

	// A directory entry alone makes a directory and no file.
	const TQZipFileDir* empty = archive.FindDir ( "Empty/" );
	ASSERT_NE ( empty, nullptr );
	EXPECT_EQ ( empty->mName, "empty/" );
	EXPECT_EQ ( CountFiles ( empty ), 0u );

	const TQZipFileDir* root = archive.FindDir ( "" );
	ASSERT_NE ( root, nullptr );
	// These are images/ and empty/; images/sub/ counts under its parent.
	EXPECT_EQ ( CountDirs ( root ), 2u );
	EXPECT_EQ ( CountFiles ( root ), 1u );
	// Text after the last '/' is not a directory component.
	EXPECT_EQ ( archive.FindDir ( "images/Logo.png" ), archive.FindDir ( "images/" ));
	EXPECT_EQ ( archive.FindDir ( "images/nope/" ), nullptr );
}

TEST ( TQZipFileArchive, EmptyArchiveHasEmptyRoot ) {
	ScratchDir dir;
	ZipTestWriter zip;
	std::vector < uint8_t > bytes = zip.Build ();
	// The end record alone, without a comment, takes 22 bytes, the smallest a zip file can be.
	ASSERT_EQ ( bytes.size (), 22u );

	TQZipFileArchive archive;
	ASSERT_EQ ( OpenBytes ( archive, dir, bytes ), 0 );
	const TQZipFileDir* root = archive.FindDir ( "" );
	ASSERT_NE ( root, nullptr );
	EXPECT_EQ ( CountDirs ( root ), 0u );
	EXPECT_EQ ( CountFiles ( root ), 0u );
}

TEST ( TQZipFileArchive, ReadsNamesOfAnyLength ) {
	ScratchDir dir;
	ZipTestWriter zip;
	std::string longName = std::string ( 300, 'd' ) + "/" + std::string ( 700, 'f' );
	// 255 + 4 makes 259 characters, just past 256.
	std::string nearWindow = std::string ( 255, 'n' ) + ".txt";
	zip.Add ( longName, "long" );
	zip.Add ( nearWindow, "near" );

	TQZipFileArchive archive;
	ASSERT_EQ ( OpenBytes ( archive, dir, zip.Build ()), 0 );
	const TQZipFileEntry* entry = archive.FindEntry ( longName.c_str ());
	ASSERT_NE ( entry, nullptr );
	EXPECT_EQ ( entry->mName, std::string ( 700, 'f' ));
	EXPECT_NE ( archive.FindEntry ( nearWindow.c_str ()), nullptr );
}

TEST ( TQZipFileArchive, RefusesMalformedArchives ) {
	struct Case {
		const char*	mName;
		// Gets the writer for the addresses it noted while building and the bytes to damage, so
		// Build has to run first.
		std::function < void ( ZipTestWriter&, std::vector < uint8_t >& ) > mCorrupt;
	};
	const Case cases [] = {
		{ "not a zip", []( ZipTestWriter&, std::vector < uint8_t >& bytes ) { bytes.assign ( 100, 'x' ); }},
		{ "shorter than an end record", []( ZipTestWriter&, std::vector < uint8_t >& bytes ) { bytes.resize ( 10 ); }},
		{ "end record cut short", []( ZipTestWriter& zip, std::vector < uint8_t >& bytes ) { bytes.resize ( zip.mEndRecordAddr + 12 ); }},
		{ "more records than the directory holds", []( ZipTestWriter& zip, std::vector < uint8_t >& bytes ) {
			// Both counts, for this disk and in total, go up to 3. They still agree, so the
			// refusal has to come from the third record that is not there.
			ZipTestWriter::Patch16 ( bytes, zip.mEndRecordAddr + 8, 3 );
			ZipTestWriter::Patch16 ( bytes, zip.mEndRecordAddr + 10, 3 );
		}},
		{ "directory size cut", []( ZipTestWriter& zip, std::vector < uint8_t >& bytes ) {
			// Even the first record does not fit in 50 bytes: it takes 46 fixed bytes and 5 for
			// "a.txt".
			ZipTestWriter::Patch32 ( bytes, zip.mEndRecordAddr + 12, 50 );
		}},
		{ "directory offset past the file", []( ZipTestWriter& zip, std::vector < uint8_t >& bytes ) {
			ZipTestWriter::Patch32 ( bytes, zip.mEndRecordAddr + 16, 0x7FFFFFF0 );
		}},
		{ "bad directory signature", []( ZipTestWriter& zip, std::vector < uint8_t >& bytes ) {
			ZipTestWriter::Patch32 ( bytes, zip.mEntries [ 1 ].mCentralAddr, 0x12345678 );
		}},
		{ "name length past the directory", []( ZipTestWriter& zip, std::vector < uint8_t >& bytes ) {
			ZipTestWriter::Patch16 ( bytes, zip.mEntries [ 1 ].mCentralAddr + 28, 60000 );
		}},
		{ "local header offset past the data", []( ZipTestWriter& zip, std::vector < uint8_t >& bytes ) {
			// Field 42 of a directory record says where the entry's local header starts. Here it
			// points 4 bytes into the directory, behind all entry data.
			ZipTestWriter::Patch32 ( bytes, zip.mEntries [ 0 ].mCentralAddr + 42, zip.mDirectoryAddr + 4 );
		}},
		{ "spanning disks", []( ZipTestWriter& zip, std::vector < uint8_t >& bytes ) {
			// Just the count for this disk drops to 1 while the total stays 2, as in an archive
			// split over several disks.
			ZipTestWriter::Patch16 ( bytes, zip.mEndRecordAddr + 8, 1 );
		}},
		{ "Zip64 sizes", []( ZipTestWriter& zip, std::vector < uint8_t >& bytes ) {
			// All bits set in a 32-bit size means that the real value is in a Zip64 field.
			ZipTestWriter::Patch32 ( bytes, zip.mEntries [ 0 ].mCentralAddr + 24, 0xFFFFFFFF );
		}},
		{ "Zip64 end record", []( ZipTestWriter& zip, std::vector < uint8_t >& bytes ) {
			ZipTestWriter::Patch32 ( bytes, zip.mEndRecordAddr + 16, 0xFFFFFFFF );
		}},
	};

	ScratchDir dir;
	for ( const Case& test : cases ) {
		ZipTestWriter zip;
		zip.Add ( "a.txt", "alpha" );
		zip.Add ( "b/b.txt", "beta" );
		std::vector < uint8_t > bytes = zip.Build ();
		test.mCorrupt ( zip, bytes );

		TQZipFileArchive archive;
		EXPECT_EQ ( OpenBytes ( archive, dir, bytes ), -1 ) << test.mName;
		// No partial tree may remain after a failure: this name is not found even where its own
		// record is intact.
		EXPECT_EQ ( archive.FindEntry ( "a.txt" ), nullptr ) << test.mName;
	}

	TQZipFileArchive missing;
	EXPECT_EQ ( missing.Open (( dir / "missing.zip" ).c_str ()), -1 );
}

TEST ( TQZipFileArchive, DeeplyNestedNamesAreFreedWithoutRecursion ) {
	ScratchDir dir;
	ZipTestWriter zip;
	zip.Add ( std::string ( 60000, '/' ) + "x", "deep" );

	// What is tested is the destructor at the end of the test. One call for each level of the
	// 60000 could exhaust the stack. The name is 60001 characters long, which still fits the
	// 16-bit length field.
	TQZipFileArchive archive;
	ASSERT_EQ ( OpenBytes ( archive, dir, zip.Build ()), 0 );
}
