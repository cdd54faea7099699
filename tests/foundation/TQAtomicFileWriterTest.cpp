// The atomic file writer and the copy built on it: a whole file replaced or
// left as it was, through links, beside long names, and where the disk or
// the file-size limit cannot take the bytes.
#include "foundation/TQAtomicFileWriter.h"

#include "foundation/FailingTargets.h"
#include "foundation/TQFileSys.h"
#include "foundation/VfsTestFixture.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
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
		size_t kept = sibling.size () - 23;
		EXPECT_EQ ( sibling.compare ( kept + 1, 6, ".vexo~" ), 0 ) << sibling;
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

// What stands at the path decides at once: nothing waits for a FIFO's other
// end, and a save the player made read-only stays (root included, whose
// rights would let it write: the mode bits decide).
TEST_F ( TQAtomicFileWriterTest, RefusesAtOnceWhatNoSaveMayReplace ) {
	ASSERT_EQ ( mkfifo (( this->mDir / "pipe" ).c_str (), 0666 ), 0 );
	ASSERT_EQ ( mkfifo (( this->mDir / "read pipe" ).c_str (), 0666 ), 0 );
	// A reader on the second FIFO: a write open would not fail there, only wait.
	int reader = open (( this->mDir / "read pipe" ).c_str (), O_RDONLY | O_NONBLOCK );
	ASSERT_GE ( reader, 0 );
	int server = socket ( AF_UNIX, SOCK_STREAM, 0 );
	struct sockaddr_un address = {};
	address.sun_family = AF_UNIX;
	std::string socketPath = this->mDir / "socket";
	snprintf ( address.sun_path, sizeof ( address.sun_path ), "%s", socketPath.c_str ());
	ASSERT_EQ ( bind ( server, ( struct sockaddr* )&address, sizeof ( address )), 0 );
	ASSERT_TRUE ( ScratchDir::WriteFile ( this->mDir / "kept.sav", "kept" ));
	chmod (( this->mDir / "kept.sav" ).c_str (), 0444 );

	struct {
		const char*	mPath;
		const char*	mReason;
	} cases [] = {
		{ "pipe",		"a FIFO or a socket" },
		{ "read pipe",	"a FIFO or a socket" },
		{ "socket",		"a FIFO or a socket" },
		{ "kept.sav",	"the file is read-only" },
	};
	for ( const auto& entry : cases ) {
		std::string failure;
		EXPECT_FALSE ( WriteWhole ( entry.mPath, "new", &failure )) << entry.mPath;
		EXPECT_NE ( failure.find ( entry.mReason ), std::string::npos ) << entry.mPath << ": " << failure;
	}
	EXPECT_EQ ( ScratchDir::ReadFile ( this->mDir / "kept.sav" ), "kept" );
	struct stat kept;
	ASSERT_EQ ( lstat (( this->mDir / "pipe" ).c_str (), &kept ), 0 );
	EXPECT_TRUE ( S_ISFIFO ( kept.st_mode ));
	// A copy onto the read-only save is refused the same way.
	ASSERT_TRUE ( ScratchDir::WriteFile ( this->mDir / "other", "other" ));
	TQFileWriteReport report;
	EXPECT_FALSE ( TQFileSys::Copy ( "other", "kept.sav", nullptr, &report ));
	EXPECT_EQ ( report.mFailure, "the file is read-only" );
	close ( reader );
	close ( server );
}

// A link whose file is not there yet names where the save goes; the link stays.
TEST_F ( TQAtomicFileWriterTest, ADanglingLinkIsWrittenThroughAndKept ) {
	this->MakeDir ( "synced" );
	ASSERT_EQ ( symlink ( "synced/slot.sav", ( this->mDir / "slot.sav" ).c_str ()), 0 );
	ASSERT_EQ ( symlink (( this->mDir / "slot.sav" ).c_str (), ( this->mDir / "chain.sav" ).c_str ()), 0 );
	for ( const char* path : { "slot.sav", "chain.sav" }) {
		EXPECT_TRUE ( WriteWhole ( path, path )) << path;
		EXPECT_EQ ( ScratchDir::ReadFile ( this->mDir / "synced/slot.sav" ), path );
		struct stat link;
		ASSERT_EQ ( lstat (( this->mDir / path ).c_str (), &link ), 0 );
		EXPECT_TRUE ( S_ISLNK ( link.st_mode )) << path;
		ASSERT_EQ ( unlink (( this->mDir / "synced/slot.sav" ).c_str ()), 0 );
	}
}

// A writer killed before its commit leaves no file where the file system
// has unnamed ones, and a named sibling elsewhere, which the next save of
// the target sweeps; a sibling a live writer still holds is never swept,
// nor a player's file that only looks like one.
TEST_F ( TQAtomicFileWriterTest, SiblingsOfKilledWritersAreSweptAndLiveOnesKept ) {
	TQAtomicFileWriter::SetUnnamedTemporaries ( false );
	ASSERT_TRUE ( ScratchDir::WriteFile ( this->mDir / ".save.bin.vexo~0123456789ab.tmp", "a killed writer's" ));
	const std::set < std::string > kept = {
		".other.bin.vexo~0123456789ab.tmp",		// another target's
		".save.bin.0123456789ab.tmp",			// no mark: a player's
		".save.bin.vexo~ABCDEF012345.tmp",		// upper case, which no writer writes
		".save.bin.vexo~0123456789a.tmp",		// a digit short
		".save.bin.vexo~fedcba987654.tmp",		// a second link, named on purpose
		"linked.bin",
	};
	for ( const std::string& name : kept ) {
		if ( name != "linked.bin" ) {
			ASSERT_TRUE ( ScratchDir::WriteFile ( this->mDir / name, "a player's" )) << name;
		}
	}
	ASSERT_EQ ( link (( this->mDir / ".save.bin.vexo~fedcba987654.tmp" ).c_str (), ( this->mDir / "linked.bin" ).c_str ()), 0 );
	std::set < std::string > after = kept;
	after.insert ( "save.bin" );

	TQAtomicFileWriter live;
	ASSERT_TRUE ( live.Open ( "save.bin" ));
	live.WriteBytes ( "live", 4 );
	EXPECT_EQ ( FailingTargets::Names ( this->mDir.Path ()).size (), kept.size () + 1 ) << "the killed writer's sibling is swept at the open";

	EXPECT_TRUE ( WriteWhole ( "save.bin", "second" ));
	EXPECT_TRUE ( live.Commit ()) << live.GetFailure ();
	EXPECT_EQ ( ScratchDir::ReadFile ( this->mDir / "save.bin" ), "live" );
	EXPECT_EQ ( FailingTargets::Names ( this->mDir.Path ()), after );
	for ( const std::string& name : kept ) {
		EXPECT_EQ ( ScratchDir::ReadFile ( this->mDir / name ), "a player's" ) << name;
	}
	TQAtomicFileWriter::SetUnnamedTemporaries ( true );

	// Unnamed, a writer's bytes are in no file of the folder until its commit.
	TQAtomicFileWriter unnamed;
	ASSERT_TRUE ( unnamed.Open ( "save.bin" ));
	unnamed.WriteBytes ( "unnamed", 7 );
	EXPECT_EQ ( FailingTargets::Names ( this->mDir.Path ()), after );
	EXPECT_TRUE ( unnamed.Commit ()) << unnamed.GetFailure ();
	EXPECT_EQ ( ScratchDir::ReadFile ( this->mDir / "save.bin" ), "unnamed" );
}

// Root passes every permission check, so the folder that takes no new file
// is shown to a child that runs as nobody. A file it may write there is
// written in place and says so; one it may not is refused.
TEST_F ( TQAtomicFileWriterTest, AFolderThatTakesNoNewFileGetsTheWriteInPlace ) {
	if ( geteuid () != 0 ) GTEST_SKIP () << "the test hands its files to another user, which needs root";
	std::string folder = this->MakeDir ( "locked" );
	ASSERT_TRUE ( ScratchDir::WriteFile ( folder + "/mine.sav", "old" ));
	ASSERT_TRUE ( ScratchDir::WriteFile ( folder + "/theirs.sav", "theirs" ));
	ASSERT_EQ ( chown (( folder + "/mine.sav" ).c_str (), 65534, 65534 ), 0 );
	chmod ( folder.c_str (), 0755 );
	chmod ( this->mDir.Path ().c_str (), 0755 );

	pid_t child = fork ();
	ASSERT_GE ( child, 0 );
	if ( child == 0 ) {
		if (( setgid ( 65534 ) != 0 ) || ( setuid ( 65534 ) != 0 )) _exit ( 10 );
		TQAtomicFileWriter mine;
		bool written = mine.Open (( folder + "/mine.sav" ).c_str ()) && ( mine.WriteBytes ( "new", 3 ) == 3 ) && mine.Commit ();
		if ( !written || !mine.GetReport ().mInPlace ) _exit ( 11 );
		std::string failure;
		if ( WriteWhole ( folder + "/theirs.sav", "x", &failure ) || ( failure != "the file is read-only for this game" )) _exit ( 12 );
		if ( WriteWhole ( folder + "/new.sav", "x", &failure ) || ( failure.find ( "the temporary file could not be made: Permission denied" ) != 0 )) _exit ( 13 );
		_exit ( 0 );
	}
	int status = 0;
	waitpid ( child, &status, 0 );
	EXPECT_TRUE ( WIFEXITED ( status ) && ( WEXITSTATUS ( status ) == 0 )) << "the child's step " << WEXITSTATUS ( status ) << " failed";
	EXPECT_EQ ( ScratchDir::ReadFile ( folder + "/mine.sav" ), "new" );
	EXPECT_EQ ( ScratchDir::ReadFile ( folder + "/theirs.sav" ), "theirs" );
}

// A save of another user's file by a game run as root keeps the file the
// player's: its owner, group and mode, named sibling or unnamed alike.
TEST_F ( TQAtomicFileWriterTest, ASaveKeepsTheOwnerOfTheFileItReplaces ) {
	if ( geteuid () != 0 ) GTEST_SKIP () << "only root may hand a file to another user";
	for ( bool unnamed : { true, false }) {
		TQAtomicFileWriter::SetUnnamedTemporaries ( unnamed );
		std::string save = this->mDir / "nobody.sav";
		ASSERT_TRUE ( ScratchDir::WriteFile ( save, "old" ));
		ASSERT_EQ ( chown ( save.c_str (), 65534, 65534 ), 0 );
		ASSERT_EQ ( chmod ( save.c_str (), 0644 ), 0 );

		EXPECT_TRUE ( WriteWhole ( "nobody.sav", "new" )) << unnamed;
		struct stat saveStat;
		ASSERT_EQ ( stat ( save.c_str (), &saveStat ), 0 );
		EXPECT_EQ ( saveStat.st_uid, 65534u ) << unnamed;
		EXPECT_EQ ( saveStat.st_gid, 65534u ) << unnamed;
		EXPECT_EQ ( saveStat.st_mode & 07777, 0644u ) << unnamed;
		EXPECT_EQ ( ScratchDir::ReadFile ( save ), "new" );
	}
	TQAtomicFileWriter::SetUnnamedTemporaries ( true );
}
