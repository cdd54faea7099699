/*
 * Tests opening by mode, reading, writing and seeking, on disk files and on entries of a mounted
 * zip archive. The streams get relative paths that resolve inside the fixture's directory, while
 * ScratchDir prepares and inspects the same files through mDir, independently of the stream under
 * test.
 */
#include "foundation/TQFileStream.h"

#include "foundation/VfsTestFixture.h"

namespace {

// The alias gives the tests a suite name of their own while they share the common fixture.
typedef VfsTestFixture TQFileStreamTest;

} // namespace

TEST_F ( TQFileStreamTest, OpensByModeWithCapsAndLength ) {
	// mCaps adds up 1 for read, 2 for write and 4 for seek; a refused open reports 0. Among the
	// valid modes only READ_WRITE_NEW empties an existing file, and only APPEND, READ_WRITE_AFFIRM
	// and READ_WRITE_NEW create a missing one. Mode 6 is unknown.
	struct Case {
		uint32_t	mMode;
		bool		mExisting;
		bool		mOpens;
		uint32_t	mCaps;
		uint32_t	mLength;
	};
	const Case cases [] = {
		{ TQFileStream::APPEND,				true,	true,	7,	100 },
		{ TQFileStream::READ,				true,	true,	5,	100 },
		{ TQFileStream::READ_WRITE,			true,	true,	7,	100 },
		{ TQFileStream::READ_WRITE_AFFIRM,	true,	true,	7,	100 },
		{ TQFileStream::READ_WRITE_NEW,		true,	true,	7,	0 },
		{ TQFileStream::WRITE,				true,	true,	6,	100 },
		{ 6,								true,	false,	0,	0 },
		{ TQFileStream::APPEND,				false,	true,	7,	0 },
		{ TQFileStream::READ,				false,	false,	0,	0 },
		{ TQFileStream::READ_WRITE,			false,	false,	0,	0 },
		{ TQFileStream::READ_WRITE_AFFIRM,	false,	true,	7,	0 },
		{ TQFileStream::READ_WRITE_NEW,		false,	true,	7,	0 },
		{ TQFileStream::WRITE,				false,	false,	0,	0 },
	};
	for ( const Case& test : cases ) {
		std::string path = this->mDir / "file.bin";
		// An earlier case may have left the file behind, which would spoil the cases that need it
		// missing.
		remove ( path.c_str ());
		if ( test.mExisting ) {
			ASSERT_TRUE ( ScratchDir::WriteFile ( path, std::string ( 100, 'x' )));
		}

		TQFileStream stream;
		EXPECT_EQ ( stream.Open ( "file.bin", test.mMode ), test.mOpens ) << test.mMode << " existing " << test.mExisting;
		EXPECT_EQ ( stream.GetCaps (), test.mCaps ) << test.mMode << " existing " << test.mExisting;
		EXPECT_EQ ( stream.GetLength (), test.mLength ) << test.mMode << " existing " << test.mExisting;
		stream.Close ();
		EXPECT_EQ ( stream.GetCaps (), 0u );
		// Looks at the disk itself: a refused open must leave an existing file with its 100 bytes.
		EXPECT_EQ ( ScratchDir::ReadFile ( path ).size (), test.mOpens ? test.mLength : ( test.mExisting ? 100u : 0u )) << test.mMode;
	}

	TQFileStream stream;
	EXPECT_FALSE ( stream.Open ( "", TQFileStream::READ ));
	EXPECT_FALSE ( stream.Open ( nullptr, TQFileStream::READ ));
	this->MakeDir ( "folder" );
	EXPECT_FALSE ( stream.OpenRead ( "folder" ));
}

TEST_F ( TQFileStreamTest, WritesSeeksAndGrowsTheLength ) {
	ASSERT_TRUE ( ScratchDir::WriteFile ( this->mDir / "hello.txt", "hello" ));
	{
		// The inner scope destroys the stream, so the text has reached the disk before ReadFile
		// looks at it.
		TQFileStream stream;
		ASSERT_TRUE ( stream.Open ( "hello.txt", TQFileStream::WRITE ));
		// WRITE starts at the front and keeps the rest, so "hello" becomes "XYllo" and the length
		// stays 5.
		EXPECT_EQ ( stream.WriteBytes ( "XY", 2 ), 2u );
		EXPECT_EQ ( stream.GetLength (), 5u );
		EXPECT_EQ ( stream.Seek ( 0, SEEK_END ), 0 );
		EXPECT_EQ ( stream.Print ( "%s", " world" ), 6u );
		EXPECT_EQ ( stream.GetLength (), 11u );
		// The end is the last position allowed; one byte beyond it is refused.
		EXPECT_EQ ( stream.Seek ( 1, SEEK_END ), -1 );
	}
	EXPECT_EQ ( ScratchDir::ReadFile ( this->mDir / "hello.txt" ), "XYllo world" );

	// Writing new files makes the directories they need.
	{
		TQFileStream stream;
		ASSERT_TRUE ( stream.OpenWrite ( "new/deep/file.txt" ));
		EXPECT_EQ ( stream.WriteBytes ( "abc", 3 ), 3u );
		EXPECT_EQ ( stream.SetCursor ( 1 ), 0 );
		char buffer [ 4 ] = {};
		// Three bytes are asked for but only two follow the cursor. The zeroed buffer supplies the
		// terminator for the string comparison.
		EXPECT_EQ ( stream.ReadBytes ( buffer, 3 ), 2u );
		EXPECT_STREQ ( buffer, "bc" );
		EXPECT_TRUE ( stream.Close ());
	}
	EXPECT_EQ ( ScratchDir::ReadFile ( this->mDir / "new/deep/file.txt" ), "abc" );

	TQFileStream stream;
	// A stream that was never opened has nothing to close, and reading from it gives 0 before the
	// null buffer could matter.
	EXPECT_FALSE ( stream.Close ());
	EXPECT_EQ ( stream.ReadBytes ( nullptr, 0 ), 0u );
}

TEST_F ( TQFileStreamTest, ReadsArchiveEntriesAndRefusesToWriteThem ) {
	std::vector < uint8_t > data = ZipTestWriter::Noise ( 30000, 2 );
	ZipTestWriter zip;
	zip.Add ( "data/big.bin", data );
	ASSERT_EQ ( TQVfsFileSystem::Get ().MountVirtual ( "assets", this->SaveZip ( "a.zip", zip ).c_str ()), 0 );

	TQFileStream stream;
	ASSERT_TRUE ( stream.OpenRead ( "assets/data/big.bin" ));
	EXPECT_EQ ( stream.GetLength (), data.size ());
	EXPECT_EQ ( stream.Seek ( 25000, SEEK_SET ), 0 );
	uint8_t buffer [ 100 ];
	EXPECT_EQ ( stream.ReadBytes ( buffer, 100 ), 100u );
	EXPECT_TRUE ( std::equal ( buffer, buffer + 100, data.begin () + 25000 ));
	EXPECT_EQ ( stream.GetCursor (), 25100u );
	EXPECT_EQ ( stream.WriteBytes ( buffer, 10 ), 0u );

	// These modes need write access, which an archive entry cannot give. The stream still has the
	// entry open for reading when the first of them is tried.
	for ( uint32_t mode : { TQFileStream::APPEND, TQFileStream::READ_WRITE, TQFileStream::READ_WRITE_NEW, TQFileStream::WRITE }) {
		EXPECT_FALSE ( stream.Open ( "assets/data/big.bin", mode )) << mode;
	}
}
