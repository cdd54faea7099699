// The atomic file writer and the copy built on it: a whole file replaced or
// left as it was, through links, beside long names, and where the disk or
// the file-size limit cannot take the bytes.
#include "foundation/TQAtomicFileWriter.h"

#include "foundation/FailingTargets.h"
#include "foundation/TQFileSys.h"
#include "foundation/VfsTestFixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace {

typedef VfsTestFixture TQAtomicFileWriterTest;

bool WriteWhole ( const std::string& path, const std::string& bytes, std::string* failure = nullptr ) {
	TQAtomicFileWriter writer;
	bool written = writer.Open ( path.c_str ())
		&& ( writer.WriteBytes ( bytes.data (), ( uint32_t )bytes.size ()) == bytes.size ())
		&& writer.Commit ();
	if ( failure ) *failure = writer.GetFailure ();
	return written;
}

} // namespace

TEST_F ( TQAtomicFileWriterTest, ReplacesTheFileWholeKeepingItsModeAndLinks ) {
	std::string save = this->mDir / "save.bin";
	ASSERT_TRUE ( ScratchDir::WriteFile ( save, "old" ));
	chmod ( save.c_str (), 0640 );
	ASSERT_EQ ( symlink ( "save.bin", ( this->mDir / "link.bin" ).c_str ()), 0 );

	EXPECT_TRUE ( WriteWhole ( "link.bin", "new" ));
	EXPECT_EQ ( ScratchDir::ReadFile ( save ), "new" );
	struct stat saveStat;
	ASSERT_EQ ( lstat ( save.c_str (), &saveStat ), 0 );
	EXPECT_EQ ( saveStat.st_mode & 07777, 0640u );
	ASSERT_EQ ( lstat (( this->mDir / "link.bin" ).c_str (), &saveStat ), 0 );
	EXPECT_TRUE ( S_ISLNK ( saveStat.st_mode ));

	// A writer let go before its commit leaves the old file and no sibling.
	{
		TQAtomicFileWriter writer;
		ASSERT_TRUE ( writer.Open ( "save.bin" ));
		writer.WriteBytes ( "half", 4 );
	}
	EXPECT_EQ ( ScratchDir::ReadFile ( save ), "new" );
	EXPECT_EQ ( FailingTargets::Names ( this->mDir.Path ()), ( std::set < std::string > { "link.bin", "save.bin" }));

	// Missing folders are made; a device is written where it is.
	EXPECT_TRUE ( WriteWhole ( "one/two/file.bin", "deep" ));
	EXPECT_EQ ( ScratchDir::ReadFile ( this->mDir / "one/two/file.bin" ), "deep" );
	EXPECT_TRUE ( WriteWhole ( "/dev/null", "gone" ));
	ASSERT_EQ ( stat ( "/dev/null", &saveStat ), 0 );
	EXPECT_TRUE ( S_ISCHR ( saveStat.st_mode ));

	// Neither a folder nor a mounted archive takes a file.
	std::string failure;
	EXPECT_FALSE ( WriteWhole ( "one", "x", &failure ));
	EXPECT_NE ( failure.find ( "Is a directory" ), std::string::npos ) << failure;
	ZipTestWriter zip;
	zip.Add ( "inside.txt", "packed" );
	ASSERT_TRUE ( TQFileSys::MountVirtual ( "assets", this->SaveZip ( "a.zip", zip ).c_str ()));
	EXPECT_FALSE ( WriteWhole ( "assets/inside.txt", "x" ));
	EXPECT_FALSE ( WriteWhole ( "", "x" ));
	EXPECT_FALSE ( WriteWhole ( "folder/", "x" ));
	EXPECT_FALSE ( TQFileSys::CheckFileExists ( "folder" ));
}

TEST_F ( TQAtomicFileWriterTest, SiblingNamesAreHiddenUniqueAndWithinTheNameLimit ) {
	std::string utf8;
	while ( utf8.size () < 250 ) utf8 += "\xc3\xa9";
	for ( const std::string& name : { std::string ( "save" ), std::string ( 250, 'n' ), utf8 }) {
		std::string sibling = TQAtomicFileWriter::MakeSiblingName ( name );
		EXPECT_LE ( sibling.size (), ( size_t )NAME_MAX ) << name;
		EXPECT_EQ ( sibling [ 0 ], '.' );
		EXPECT_EQ ( sibling.compare ( 1, 4, name, 0, 4 ), 0 );
		EXPECT_NE ( TQAtomicFileWriter::MakeSiblingName ( name ), sibling );
		// A cut name never ends inside a UTF-8 sequence: the kept part is whole pairs.
		size_t kept = sibling.size () - 18;
		EXPECT_EQ ( name.compare ( 0, kept, sibling, 1, kept ), 0 );
		if ( name == utf8 ) EXPECT_EQ ( kept % 2, 0u );

		EXPECT_TRUE ( WriteWhole ( name, "saved" )) << name;
		EXPECT_EQ ( ScratchDir::ReadFile ( this->mDir / name ), "saved" );
	}
}

TEST ( TQAtomicFileWriterLimits, AFailedWriteLeavesTheOldFileWhole ) {
	std::vector < uint8_t > noise = ZipTestWriter::Noise ( FailingTargets::NEW_SIZE, 3 );
	FailingTargets::Run ([ & ]( const std::string& path ) {
		std::string failure;
		bool written = WriteWhole ( path, std::string ( noise.begin (), noise.end ()), &failure );
		EXPECT_NE ( failure.find ( "the write failed" ), std::string::npos ) << failure;
		return written;
	});
}

TEST ( TQAtomicFileWriterLimits, AFailedCopyLeavesTheOldFileWhole ) {
	ScratchDir source;
	std::vector < uint8_t > noise = ZipTestWriter::Noise ( FailingTargets::NEW_SIZE, 5 );
	ASSERT_TRUE ( ScratchDir::WriteFile ( source / "new.bin", std::string ( noise.begin (), noise.end ())));
	FailingTargets::Run ([ & ]( const std::string& path ) {
		TQFileWriteReport report;
		bool copied = TQFileSys::Copy (( source / "new.bin" ).c_str (), path.c_str (), nullptr, &report );
		EXPECT_NE ( report.mFailure.find ( "the write failed" ), std::string::npos ) << report.mFailure;
		return copied;
	});
}

// The copy's temporary is its own file: never the source, however it is named.
TEST_F ( TQAtomicFileWriterTest, CopyKeepsASourceNamedLikeATemporaryAndTakesLongNames ) {
	ASSERT_TRUE ( ScratchDir::WriteFile ( this->mDir / "slot.partial", "from the partial" ));
	ASSERT_TRUE ( ScratchDir::WriteFile ( this->mDir / "slot", "old slot" ));
	EXPECT_TRUE ( TQFileSys::Copy ( "slot.partial", "slot" ));
	EXPECT_EQ ( ScratchDir::ReadFile ( this->mDir / "slot.partial" ), "from the partial" );
	EXPECT_EQ ( ScratchDir::ReadFile ( this->mDir / "slot" ), "from the partial" );

	std::string longName ( 250, 'c' );
	EXPECT_TRUE ( TQFileSys::Copy ( "slot", longName.c_str ()));
	EXPECT_EQ ( ScratchDir::ReadFile ( this->mDir / longName ), "from the partial" );
	EXPECT_EQ ( FailingTargets::Names ( this->mDir.Path ()), ( std::set < std::string > { "slot", "slot.partial", longName }));
}

// The process cannot enter a folder of a mounted archive, so its own
// directory stays where it was; paths relative to the working directory
// must still reach the files they name.
TEST_F ( TQAtomicFileWriterTest, RenameAndRemoveInsideAMountedFolderTouchOnlyTheGamesFiles ) {
	std::string game = this->MakeDir ( "game" );
	ZipTestWriter zip;
	zip.Add ( "levels/one/map.txt", "map" );
	ASSERT_TRUE ( TQFileSys::MountVirtual (( game + "/data" ).c_str (), this->SaveZip ( "data.zip", zip ).c_str ()));
	ASSERT_TRUE ( ScratchDir::WriteFile ( game + "/save.txt", "the game's save" ));
	ASSERT_TRUE ( ScratchDir::WriteFile ( game + "/old.txt", "old" ));
	this->MakeDir ( "game/empty" );
	// What the same relative paths reach from the process's own directory.
	this->MakeDir ( "a" );
	this->MakeDir ( "a/b" );
	ASSERT_EQ ( tq_chdir ( this->MakeDir ( "a/b/c" ).c_str ()), 0 );
	ASSERT_TRUE ( ScratchDir::WriteFile ( this->mDir / "save.txt", "not the game's" ));
	ASSERT_TRUE ( ScratchDir::WriteFile ( this->mDir / "old.txt", "not the game's" ));
	this->MakeDir ( "empty" );

	ASSERT_EQ ( tq_chdir (( game + "/data/levels/one" ).c_str ()), 0 );
	struct {
		const char*	mWhat;
		bool		mDone;
	} cases [] = {
		{ "rename", TQFileSys::Rename ( "../../../save.txt", "../../../save2.txt" ) },
		{ "remove", TQFileSys::DeleteFile ( "../../../old.txt" ) },
		{ "remove a folder", tq_rmdir ( "../../../empty" ) == 0 },
		{ "rename into the archive is refused", !TQFileSys::Rename ( "../../../save2.txt", "map2.txt" ) },
	};
	for ( const auto& entry : cases ) {
		EXPECT_TRUE ( entry.mDone ) << entry.mWhat;
	}
	EXPECT_EQ ( ScratchDir::ReadFile ( game + "/save2.txt" ), "the game's save" );
	EXPECT_EQ ( FailingTargets::Names ( game ), ( std::set < std::string > { "save2.txt" }));
	EXPECT_EQ ( FailingTargets::Names ( this->mDir.Path ()), ( std::set < std::string > { "a", "data.zip", "empty", "game", "old.txt", "save.txt" }));
}
