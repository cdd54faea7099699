// Data buffer loading, saving, the compressed-name rule and in-place transforms.
#include "util/VEXODataBuffer.h"

#include "foundation/FailingTargets.h"
#include "foundation/ScratchDir.h"
#include "foundation/TQAtomicFileWriter.h"
#include "foundation/TQFileSys.h"
#include "foundation/TQHexReader.h"
#include "foundation/TQHexWriter.h"
#include "foundation/VfsTestFixture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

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

TEST ( VEXODataBuffer, AFailedSaveLeavesTheOldFileWhole ) {

	std::vector < uint8_t > noise = ZipTestWriter::Noise ( FailingTargets::NEW_SIZE, 11 );
	VEXODataBuffer buffer;
	buffer.Load ( noise.data (), ( uint32_t )noise.size ());
	FailingTargets::Run ([ & ]( const std::string& path ) {
		TQFileWriteReport report;
		bool saved = buffer.Save ( path.c_str (), &report );
		EXPECT_NE ( report.mFailure.find ( "the write failed" ), std::string::npos ) << report.mFailure;
		return saved;
	});
}

namespace {

// The size of the largest regular file the process holds open in the folder,
// named or not: a save's temporary, found through the process's descriptors.
off_t OpenFileSize ( pid_t process, const std::string& folder ) {
	std::string descriptors = "/proc/" + std::to_string ( process ) + "/fd";
	off_t largest = 0;
	for ( const std::string& name : FailingTargets::Names ( descriptors )) {
		char target [ 4096 ];
		ssize_t length = readlink (( descriptors + "/" + name ).c_str (), target, sizeof ( target ) - 1 );
		struct stat file;
		if (( length > 0 ) && ( std::string ( target, ( size_t )length ).compare ( 0, folder.size (), folder ) == 0 )
			&& ( stat (( descriptors + "/" + name ).c_str (), &file ) == 0 ) && S_ISREG ( file.st_mode )) {
			largest = std::max ( largest, file.st_size );
		}
	}
	return largest;
}

} // namespace

// A save killed at any moment leaves the old file or the new one, and
// nothing beside it that stays: no file at all where the temporary is
// unnamed, and at most the last killed sibling where it is named, which the
// next save that completes sweeps. The child saves until the parent sees
// the new bytes on their way, then dies where it stands.
TEST ( VEXODataBuffer, ASaveKilledHalfWayLeavesTheOldOrTheNewFileAndNothingElse ) {

	std::vector < uint8_t > oldBytes = ZipTestWriter::Noise ( 1u << 20, 1 );
	std::vector < uint8_t > newBytes = ZipTestWriter::Noise ( 16u << 20, 2 );
	std::string oldText ( oldBytes.begin (), oldBytes.end ());
	std::string newText ( newBytes.begin (), newBytes.end ());
	const int KILLS = 20;

	for ( bool unnamed : { true, false }) {
		ScratchDir dir;
		std::string path = dir / "save.bin";
		ASSERT_TRUE ( ScratchDir::WriteFile ( path, oldText ));
		TQAtomicFileWriter::SetUnnamedTemporaries ( unnamed );
		int begun = 0;
		for ( int round = 0; round < KILLS; ++round ) {
			pid_t child = fork ();
			ASSERT_GE ( child, 0 );
			if ( child == 0 ) {
				VEXODataBuffer buffer;
				buffer.Load ( newBytes.data (), ( uint32_t )newBytes.size ());
				for ( ;; ) buffer.Save ( path.c_str ());
			}
			bool underWay = false;
			auto deadline = std::chrono::steady_clock::now () + std::chrono::seconds ( 30 );
			while ( !underWay && ( std::chrono::steady_clock::now () < deadline )) {
				underWay = OpenFileSize ( child, dir.Path ()) > ( off_t )( 1u << 20 );
				if ( !underWay ) std::this_thread::yield ();
			}
			kill ( child, SIGKILL );
			waitpid ( child, nullptr, 0 );
			begun += underWay ? 1 : 0;

			std::string saved = ScratchDir::ReadFile ( path );
			EXPECT_TRUE (( saved == oldText ) || ( saved == newText )) << "a fragment of " << saved.size () << " bytes";
		}
		EXPECT_EQ ( begun, KILLS ) << "some saves never began";
		size_t left = FailingTargets::Names ( dir.Path ()).size () - 1;
		EXPECT_LE ( left, unnamed ? 0u : 1u ) << ( unnamed ? "unnamed" : "named" ) << ": left after the kills";

		VEXODataBuffer buffer;
		buffer.Load ( "last", 4 );
		EXPECT_TRUE ( buffer.Save ( path.c_str ()));
		EXPECT_EQ ( FailingTargets::Names ( dir.Path ()), std::set < std::string > { "save.bin" }) << ( unnamed ? "unnamed" : "named" );
	}
	TQAtomicFileWriter::SetUnnamedTemporaries ( true );
}

// What is no whole regular file a buffer can hold fails with the reason,
// at once and with the old contents kept: a FIFO with or without a writer,
// a device that never ends, a sparse file of 4 GiB and 10 bytes.
TEST ( VEXODataBuffer, ALoadOfAnythingButAWholeRegularFileFailsWithTheReason ) {

	ScratchDir dir;
	std::string fifo = dir / "pipe";
	ASSERT_EQ ( mkfifo ( fifo.c_str (), 0666 ), 0 );
	std::string huge = dir / "huge.bin";
	ASSERT_TRUE ( ScratchDir::WriteFile ( huge, "" ));
	ASSERT_EQ ( truncate ( huge.c_str (), ( off_t )( 4ull << 30 ) + 10 ), 0 );
	TQFileStat hugeStat;
	ASSERT_TRUE ( TQFileSys::GetFileStat ( huge.c_str (), hugeStat ));
	EXPECT_EQ ( hugeStat.mSize, 4294967306ull );

	struct {
		const char*		mWhat;
		std::string		mPath;
		bool			mWriter;
		const char*		mReason;
	} cases [] = {
		{ "a FIFO",					fifo,			false,	"a FIFO or a socket" },
		{ "a FIFO with a writer",	fifo,			true,	"a FIFO or a socket" },
		{ "/dev/zero",				"/dev/zero",	false,	"not a regular file" },
		{ "4 GiB and 10 bytes",		huge,			false,	"it is 4294967306 bytes, more than a stream can hold" },
	};
	for ( const auto& entry : cases ) {
		int reader = -1, writer = -1;
		if ( entry.mWriter ) {
			reader = open ( fifo.c_str (), O_RDONLY | O_NONBLOCK );
			writer = open ( fifo.c_str (), O_WRONLY | O_NONBLOCK );
			ASSERT_GE ( writer, 0 );
		}
		VEXODataBuffer buffer;
		buffer.Load ( "old", 3 );
		STLString failure;
		EXPECT_FALSE ( buffer.LoadFile ( entry.mPath.c_str (), &failure )) << entry.mWhat;
		EXPECT_NE ( failure.find ( entry.mReason ), std::string::npos ) << entry.mWhat << ": " << failure;
		EXPECT_EQ ( Contents ( buffer ), "old" ) << entry.mWhat;
		if ( writer >= 0 ) close ( writer );
		if ( reader >= 0 ) close ( reader );
	}
}

typedef VfsTestFixture VEXODataBufferFiles;

// The entry claims 0xFFFFFFF0 bytes and holds a line: nothing is sized by
// the claim, and the load fails as soon as the bytes run out.
TEST_F ( VEXODataBufferFiles, AnArchiveEntryThatClaimsMoreThanItHoldsLoadsNothing ) {

	ZipTestWriter zip;
	zip.Add ( "save.bin", "a line, not four gigabytes\n" );
	std::vector < uint8_t > bytes = zip.Build ();
	for ( const ZipTestWriter::Entry& entry : zip.mEntries ) {
		ZipTestWriter::Patch32 ( bytes, entry.mLocalAddr + 22, 0xFFFFFFF0 );
		ZipTestWriter::Patch32 ( bytes, entry.mCentralAddr + 24, 0xFFFFFFF0 );
	}
	std::string archive = this->mDir / "lying.zip";
	ASSERT_TRUE ( ZipTestWriter::Save ( archive, bytes ));
	ASSERT_TRUE ( TQFileSys::MountVirtual ( "pack", archive.c_str ()));

	VEXODataBuffer buffer;
	buffer.Load ( "old", 3 );
	STLString failure;
	EXPECT_FALSE ( buffer.LoadFile ( "pack/save.bin", &failure ));
	EXPECT_NE ( failure.find ( "of the 4294967280 bytes it claims arrived" ), std::string::npos ) << failure;
	EXPECT_EQ ( Contents ( buffer ), "old" );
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
