/*
 * Exercises the virtual file system, which mounts zip archives as folders among the real ones and
 * serves both through C-style calls such as tq_fopen and tq_stat. Path rules are checked on plain
 * strings; the other tests use a fixture with a scratch folder, save archives there, mount them
 * and compare what reads, stats and listings return. Mounts and the working directory are shared
 * state behind Get (), so what a relative path means depends on the last tq_chdir.
 */
#include "foundation/TQVfsFileSystem.h"

#include "foundation/VfsTestFixture.h"

#include <atomic>
#include <set>
#include <thread>

namespace {

typedef VfsTestFixture TQVfsFileSystemTest;

TQVfsFileSystem& Vfs () {
	return TQVfsFileSystem::Get ();
}

// Reads blocks of up to 1000 bytes until a read returns 0. A file that cannot be opened gives
// "<missing>", which keeps it apart from an empty one.
std::string ReadVfsFile ( const char* path ) {
	std::string contents;
	TQVfsFile* file = tq_fopen ( path, "rb" );
	if ( !file ) return "<missing>";
	char buffer [ 1000 ];
	size_t count;
	while (( count = tq_fread ( buffer, 1, sizeof ( buffer ), file )) > 0 ) contents.append ( buffer, count );
	tq_fclose ( file );
	return contents;
}

// Collects the entries in a set, so the order of listing does not matter. The "d:" or "f:" prefix
// makes an entry of the wrong kind fail the comparison too.
std::set < std::string > ListWorkingDir () {
	std::set < std::string > names;
	TQVfsDirectoryItr* itr = tq_opendir ();
	if ( !itr ) return names;
	while ( tq_readdir ( itr )) {
		names.insert ( std::string ( tq_dir_entry_is_subdir ( itr ) ? "d:" : "f:" ) + tq_dir_entry_name ( itr ));
	}
	// Once tq_readdir has returned false there is no current entry, and the name is null.
	EXPECT_EQ ( tq_dir_entry_name ( itr ), nullptr );
	tq_closedir ( itr );
	return names;
}

} // namespace

TEST ( TQVfsPaths, NormalizesBlessesAndTruncates ) {
	struct Case { const char* mIn; const char* mOut; };
	// Backslashes turn into '/', runs of separators shrink to one, and ".." removes the component
	// before it. A ".." with nothing left to remove is dropped, in relative paths as well:
	// "../../x" gives "x". A final ".." leaves a directory, so "a/b/.." keeps its '/' and gives
	// "a/".
	const Case normalized [] = {
		{ "/a/./b/../c", "/a/c" },
		{ "//a\\\\b//", "/a/b/" },
		{ "/../x", "/x" },
		{ "a/b/..", "a/" },
		{ "../../x", "x" },
		{ "C:\\x\\y", "C:/x/y" },
		{ "", "" },
	};
	for ( const Case& test : normalized ) {
		EXPECT_EQ ( TQVfsFileSystem::NormalizeFilePath ( test.mIn ), test.mOut ) << test.mIn;
	}
	EXPECT_EQ ( TQVfsFileSystem::NormalizeDirPath ( "/a/b" ), "/a/b/" );
	EXPECT_EQ ( TQVfsFileSystem::NormalizeDirPath ( "/a/b/" ), "/a/b/" );
	// BlessPath is checked for separators alone: the run of three becomes one '/'. A null path
	// gives an empty string.
	EXPECT_EQ ( TQVfsFileSystem::BlessPath ( "a\\/\\b" ), "a/b" );
	EXPECT_EQ ( TQVfsFileSystem::BlessPath ( nullptr ), "" );

	// The result keeps everything up to and including the last separator, so a bare file name
	// gives an empty string.
	const Case truncated [] = {
		{ "dir/sub/file.png", "dir/sub/" },
		{ "file.png", "" },
		{ "a\\\\b", "a/" },
	};
	for ( const Case& test : truncated ) {
		EXPECT_EQ ( TQVfsFileSystem::TruncateFilename ( test.mIn ), test.mOut ) << test.mIn;
	}

	struct Compare { const char* mPath; const char* mMount; size_t mCommon; };
	// mCommon counts whole components, without regard to case. "/x/ass" shares six characters with
	// the mount, but "ass" is not "assets", so just the 3 of "/x/" count. "/X/Assets" is 9
	// characters long yet scores 10, the full length of the mount.
	const Compare compared [] = {
		{ "/x/assets/f.png", "/x/assets/", 10 },
		{ "/X/Assets", "/x/assets/", 10 },		// a directory without its '/' still matches
		{ "/x/ass", "/x/assets/", 3 },
		{ "/y/", "/x/", 1 },
		{ "x/", "/x/", 0 },
	};
	for ( const Compare& test : compared ) {
		EXPECT_EQ ( TQVfsFileSystem::ComparePaths ( test.mPath, test.mMount ), test.mCommon ) << test.mPath;
	}
}

TEST_F ( TQVfsFileSystemTest, MakesPathsAbsoluteAndRelativeToTheWorkingDirectory ) {
	std::string root = this->mDir.Path ();
	// The folders have to exist, since tq_chdir refuses a missing one, as the end of this test
	// shows.
	this->MakeDir ( "a" );
	this->MakeDir ( "a/b" );
	this->MakeDir ( "a/b/c" );
	ASSERT_EQ ( tq_chdir ( "a/b" ), 0 );
	EXPECT_EQ ( Vfs ().GetWorkingPath (), root + "/a/b/" );

	// From a/b/ the ".." drops "b" and the rest is appended. The result is worked out from the
	// text: a/c was never created.
	EXPECT_EQ ( Vfs ().GetAbsoluteFilePath ( "../c//d/./e.txt" ), root + "/a/c/d/e.txt" );
	EXPECT_EQ ( Vfs ().GetAbsoluteDirPath ( "c" ), root + "/a/b/c/" );
	EXPECT_EQ ( Vfs ().GetAbsoluteFilePath ( "C:\\x\\y" ), "C:/x/y" );
	// A null path gives the root, not the working directory.
	EXPECT_EQ ( Vfs ().GetAbsoluteFilePath ( nullptr ), "/" );

	ASSERT_EQ ( tq_chdir ( "c" ), 0 );
	// From a/b/c/ the shared part ends at a/, so two steps up come first and then x/y.txt.
	EXPECT_EQ ( Vfs ().GetRelativePath (( root + "/a/x/y.txt" ).c_str ()), "../../x/y.txt" );
	EXPECT_EQ ( Vfs ().GetRelativePath ( "f.txt" ), "f.txt" );
	EXPECT_EQ ( Vfs ().GetRelativePath ( "x\\y.txt" ), "x/y.txt" );
	// The working directory relative to itself is empty, even when written without its final '/'.
	EXPECT_EQ ( Vfs ().GetRelativePath (( root + "/a/b/c" ).c_str ()), "" );

	EXPECT_EQ ( tq_chdir ( "missing" ), -1 );
	// A failed change leaves the working path as it was.
	EXPECT_EQ ( Vfs ().GetWorkingPath (), root + "/a/b/c/" );
}

TEST_F ( TQVfsFileSystemTest, AffirmsPaths ) {
	// One call creates the missing parents as well, and the call on "one/two" below shows that an
	// existing path counts as success.
	EXPECT_EQ ( tq_affirm_path ( "one/two/three" ), 0 );
	struct stat dirStat;
	ASSERT_EQ ( stat (( this->mDir / "one/two/three" ).c_str (), &dirStat ), 0 );
	EXPECT_TRUE ( S_ISDIR ( dirStat.st_mode ));
	EXPECT_EQ ( tq_affirm_path ( "one/two" ), 0 );

	std::string tooLong = this->DirPath () + std::string ( 1100, 'x' );
	EXPECT_EQ ( tq_affirm_path ( tooLong.c_str ()), -1 );

	ASSERT_TRUE ( ScratchDir::WriteFile ( this->mDir / "file", "x" ));
	// A regular file cannot be the parent of a directory.
	EXPECT_EQ ( tq_affirm_path ( "file/sub" ), -1 );

	ZipTestWriter zip;
	zip.Add ( "a.txt", "a" );
	ASSERT_EQ ( Vfs ().MountVirtual ( "assets", this->SaveZip ( "a.zip", zip ).c_str ()), 0 );
	// Nothing can be created under a mount, because archives are read-only here.
	EXPECT_EQ ( tq_affirm_path ( "assets/new" ), -1 );
}

TEST_F ( TQVfsFileSystemTest, OpensArchiveEntriesThroughMounts ) {
	ZipTestWriter zip;
	zip.Add ( "images/logo.png", "LOGO" );
	zip.Add ( "readme.txt", "first" );
	zip.Add ( "big.bin", ZipTestWriter::Noise ( 20000, 1 ));
	ASSERT_EQ ( Vfs ().MountVirtual ( "assets", this->SaveZip ( "a.zip", zip ).c_str ()), 0 );

	// A mount matches in any case and without its final '/'. "assetsx/" begins with the same
	// letters but is a different component, so it does not match.
	EXPECT_TRUE ( Vfs ().IsVirtualPath (( this->DirPath () + "ASSETS" ).c_str ()));
	EXPECT_FALSE ( Vfs ().IsVirtualPath (( this->DirPath () + "assetsx/" ).c_str ()));

	EXPECT_EQ ( ReadVfsFile ( "assets/Images/Logo.png" ), "LOGO" );
	// The dot parts are resolved before the lookup: "images/.." cancels out and leaves
	// assets/readme.txt.
	EXPECT_EQ ( ReadVfsFile (( this->DirPath () + "assets/./images/../readme.txt" ).c_str ()), "first" );
	EXPECT_EQ ( ReadVfsFile ( "assets/images/" ), "<missing>" );
	EXPECT_EQ ( ReadVfsFile ( "assets/missing.txt" ), "<missing>" );

	// Each of these modes could write, so each is refused, including "r+", which needs an existing
	// file.
	for ( const char* mode : { "w", "wb", "a", "r+", "rb+" }) {
		EXPECT_EQ ( tq_fopen ( "assets/readme.txt", mode ), nullptr ) << mode;
	}
	EXPECT_EQ ( tq_remove ( "assets/readme.txt" ), -1 );
	EXPECT_EQ ( tq_rmdir ( "assets/images" ), -1 );
	// Moving an entry out is refused too, since it would have to change the archive.
	EXPECT_EQ ( tq_rename ( "assets/readme.txt", "out.txt" ), -1 );

	// Archive entries read whole items only, take no writes and seek like files.
	TQVfsFile* file = tq_fopen ( "assets/big.bin", "rb" );
	ASSERT_NE ( file, nullptr );
	char buffer [ 64 ];
	EXPECT_EQ ( tq_fread ( buffer, 10, 3, file ), 3u );
	// Three items of 10 bytes put the position at 30.
	EXPECT_EQ ( tq_ftell ( file ), 30 );
	EXPECT_EQ ( tq_fwrite ( buffer, 1, 4, file ), 0u );
	EXPECT_EQ ( tq_fseek ( file, -5, SEEK_END ), 0 );
	// Five bytes are left, which hold two whole items of 2; the odd byte does not count as an
	// item.
	EXPECT_EQ ( tq_fread ( buffer, 2, 3, file ), 2u );
	EXPECT_EQ ( tq_fflush ( file ), 0 );
	EXPECT_EQ ( tq_fclose ( file ), 0 );

	// With a null file, reads and writes report 0 items, while seek and tell report -1.
	EXPECT_EQ ( tq_fread ( buffer, 1, 1, nullptr ), 0u );
	EXPECT_EQ ( tq_fwrite ( buffer, 1, 1, nullptr ), 0u );
	EXPECT_EQ ( tq_fseek ( nullptr, 0, SEEK_SET ), -1 );
	EXPECT_EQ ( tq_ftell ( nullptr ), -1 );
}

TEST_F ( TQVfsFileSystemTest, RemountsReplaceAndUnmount ) {
	ZipTestWriter first;
	first.Add ( "readme.txt", "first" );
	first.Add ( "only-first.txt", "1" );
	ZipTestWriter second;
	second.Add ( "readme.txt", "second" );
	ZipTestWriter inner;
	inner.Add ( "readme.txt", "inner" );

	ASSERT_EQ ( Vfs ().MountVirtual ( "assets", this->SaveZip ( "1.zip", first ).c_str ()), 0 );
	// "ASSETS/" names the same mount point as "assets". The new archive replaces the old one
	// instead of being layered over it, so only-first.txt is gone afterwards.
	ASSERT_EQ ( Vfs ().MountVirtual ( "ASSETS/", this->SaveZip ( "2.zip", second ).c_str ()), 0 );
	EXPECT_EQ ( ReadVfsFile ( "assets/readme.txt" ), "second" );
	EXPECT_EQ ( ReadVfsFile ( "assets/only-first.txt" ), "<missing>" );

	// The longest mount wins, even over a directory the outer archive lacks.
	ASSERT_EQ ( Vfs ().MountVirtual ( "assets/inner", this->SaveZip ( "3.zip", inner ).c_str ()), 0 );
	EXPECT_EQ ( ReadVfsFile ( "assets/inner/readme.txt" ), "inner" );

	ASSERT_TRUE ( ScratchDir::WriteFile ( this->mDir / "bad.zip", "not an archive" ));
	EXPECT_EQ ( Vfs ().MountVirtual ( "other", ( this->mDir / "bad.zip" ).c_str ()), -1 );
	// A failed mount leaves no mount point behind.
	EXPECT_FALSE ( Vfs ().IsVirtualPath (( this->DirPath () + "other/" ).c_str ()));
	// A FIFO is refused at once, not waited on for a writer.
	ASSERT_EQ ( mkfifo (( this->mDir / "pipe.zip" ).c_str (), 0666 ), 0 );
	EXPECT_EQ ( Vfs ().MountVirtual ( "other", ( this->mDir / "pipe.zip" ).c_str ()), -1 );
	// A null mount path is an error, unlike a null archive, which unmounts.
	EXPECT_EQ ( Vfs ().MountVirtual ( nullptr, "1.zip" ), -1 );

	// Just the named mount goes. The one at assets/inner stands on its own and keeps working,
	// although the path around it no longer exists.
	EXPECT_EQ ( Vfs ().MountVirtual ( "assets", nullptr ), 0 );
	EXPECT_EQ ( ReadVfsFile ( "assets/readme.txt" ), "<missing>" );
	EXPECT_EQ ( ReadVfsFile ( "assets/inner/readme.txt" ), "inner" );
}

TEST_F ( TQVfsFileSystemTest, StatsFilesAndDirectoriesInsideAndOutsideMounts ) {
	ZipTestWriter zip;
	zip.Add ( "images/logo.png", "LOGO" );
	zip.Add ( "readme.txt", "12345" );
	ASSERT_EQ ( Vfs ().MountVirtual ( "assets", this->SaveZip ( "a.zip", zip ).c_str ()), 0 );
	ASSERT_TRUE ( ScratchDir::WriteFile ( this->mDir / "plain.txt", "abc" ));
	this->MakeDir ( "sub" );

	const uint32_t ANY_SIZE = 0xFFFFFFFF;	// a real directory's size is the file system's
	struct Case { const char* mPath; int mResult; int mExists; int mIsDir; uint32_t mSize; };
	// A missing path is reported in two ways. Inside a mount the call returns 0 with mExists at 0;
	// outside it returns -1. A caller therefore has to look at mExists and not at the result
	// alone.
	const Case cases [] = {
		{ "assets/README.TXT", 0, 1, 0, 5 },
		{ "assets/images", 0, 1, 1, 0 },
		{ "assets/images/", 0, 1, 1, 0 },
		{ "assets/images/logo.png", 0, 1, 0, 4 },
		{ "assets", 0, 1, 1, 0 },
		{ "assets/missing.txt", 0, 0, 0, 0 },
		{ "assets/nodir/file.txt", 0, 0, 0, 0 },
		{ "plain.txt", 0, 1, 0, 3 },
		{ "sub/", 0, 1, 1, ANY_SIZE },
		{ "missing.txt", -1, 0, 0, 0 },
	};
	for ( const Case& test : cases ) {
		// Declared inside the loop, so that no row can pass on values left by the row before.
		TQFileStat fileStat;
		EXPECT_EQ ( tq_stat ( test.mPath, &fileStat ), test.mResult ) << test.mPath;
		EXPECT_EQ ( fileStat.mExists, test.mExists ) << test.mPath;
		EXPECT_EQ ( fileStat.mIsDir, test.mIsDir ) << test.mPath;
		if ( test.mSize != ANY_SIZE ) {
			EXPECT_EQ ( fileStat.mSize, test.mSize ) << test.mPath;
		}
	}

	TQFileStat entryStat;
	ASSERT_EQ ( tq_stat ( "assets/readme.txt", &entryStat ), 0 );
	struct stat archiveStat;
	ASSERT_EQ ( stat (( this->mDir / "a.zip" ).c_str (), &archiveStat ), 0 );
	// An entry carries the modification time of the archive file that holds it.
	EXPECT_EQ ( entryStat.mModifiedTime, ( int64_t )archiveStat.st_mtime );
}

TEST_F ( TQVfsFileSystemTest, ListsMountsRealEntriesAndArchiveDirectories ) {
	ZipTestWriter zip;
	zip.Add ( "images/logo.png", "LOGO" );
	zip.Add ( "images/icons/a.png", "A" );
	zip.Add ( "readme.txt", "text" );
	std::string archivePath = this->SaveZip ( "a.zip", zip );
	ASSERT_EQ ( Vfs ().MountVirtual ( "assets", archivePath.c_str ()), 0 );
	// This mount lies two levels down and "deep" is no real folder, so the listing of the working
	// directory below does not show it.
	ASSERT_EQ ( Vfs ().MountVirtual ( "deep/er", archivePath.c_str ()), 0 );
	this->MakeDir ( "sub" );

	// The folder itself and its parent are never listed.
	std::set < std::string > expected = { "d:assets", "d:sub", "f:a.zip" };
	EXPECT_EQ ( ListWorkingDir (), expected );

	ASSERT_EQ ( tq_chdir ( "assets/Images" ), 0 );
	// Directories inside an archive are listed with their final '/', unlike the mounts and real
	// folders above. The file within icons/ is not listed, as a listing covers one level.
	expected = { "d:icons/", "f:logo.png" };
	EXPECT_EQ ( ListWorkingDir (), expected );
	EXPECT_EQ ( ReadVfsFile ( "logo.png" ), "LOGO" );
	EXPECT_EQ ( ReadVfsFile ( "../readme.txt" ), "text" );

	ASSERT_EQ ( tq_chdir ( ".." ), 0 );
	expected = { "d:images/", "f:readme.txt" };
	EXPECT_EQ ( ListWorkingDir (), expected );
	EXPECT_EQ ( tq_chdir ( "nothing" ), -1 );

	// The archive itself goes away while a file of it is still open.
	TQVfsFile* file = tq_fopen ( "readme.txt", "rb" );
	ASSERT_NE ( file, nullptr );
	// Leaves the mount before it is removed, so that the working directory does not lie inside it.
	ASSERT_EQ ( tq_chdir ( this->mDir.Path ().c_str ()), 0 );
	ASSERT_EQ ( Vfs ().MountVirtual ( "assets", nullptr ), 0 );
	// Zero-filled and larger than the 4 bytes read, so the comparison below finds a terminator.
	char buffer [ 8 ] = {};
	EXPECT_EQ ( tq_fread ( buffer, 1, sizeof ( buffer ), file ), 4u );
	EXPECT_STREQ ( buffer, "text" );
	tq_fclose ( file );
}

TEST_F ( TQVfsFileSystemTest, ReadersOnOtherThreadsSurviveMountChanges ) {
	ZipTestWriter zip;
	zip.Add ( "data.bin", ZipTestWriter::Noise ( 10000, 9 ));
	std::string archivePath = this->SaveZip ( "a.zip", zip );
	// An absolute path keeps the reader independent of the working directory.
	std::string entryPath = this->DirPath () + "assets/data.bin";
	ASSERT_EQ ( Vfs ().MountVirtual ( "assets", archivePath.c_str ()), 0 );

	std::atomic < bool > done ( false );
	std::atomic < int > wrongReads ( 0 );
	std::thread reader ([ & ]() {
		while ( !done ) {
			TQVfsFile* file = tq_fopen ( entryPath.c_str (), "rb" );
			// The archive is unmounted about half of the time, so a failed open is expected and is
			// not counted as wrong.
			if ( !file ) continue;
			char buffer [ 4096 ];
			size_t total = 0;
			size_t count;
			while (( count = tq_fread ( buffer, 1, sizeof ( buffer ), file )) > 0 ) total += count;
			// Once a file is open it has to give all 10000 bytes, even if its archive is unmounted
			// or replaced halfway through.
			if ( total != 10000 ) ++wrongReads;
			tq_fclose ( file );
		}
	});
	for ( int i = 0; i < 200; ++i ) {
		// Odd passes unmount and even ones mount. Pass 0 replaces the mount made above, and pass
		// 199 leaves none.
		Vfs ().MountVirtual ( "assets", ( i & 1 ) ? nullptr : archivePath.c_str ());
	}
	// Has to come before the join, or the reader would loop forever.
	done = true;
	reader.join ();
	EXPECT_EQ ( wrongReads, 0 );
}
