/*
 * Exercises existence checks, directory walks, deleting, copying and mounting, on real directories
 * and on zip archives mounted as directories. Relative paths resolve against a current path shared
 * by these calls, so tests that work through trees also check that it ends up where it began.
 * Results on disk are verified with lstat and ScratchDir, not with the calls under test.
 */
#include "foundation/TQFileSys.h"

#include "foundation/TQDirectoryItr.h"
#include "foundation/VfsTestFixture.h"

#include <set>

namespace {

typedef VfsTestFixture TQFileSysTest;

// lstat examines a link itself and not its target, so a link that points nowhere still counts as
// existing.
bool Exists ( const std::string& path ) {
	struct stat linkStat;
	return lstat ( path.c_str (), &linkStat ) == 0;
}

} // namespace

TEST_F ( TQFileSysTest, ChecksFilesAndPathsInsideAndOutsideMounts ) {
	ZipTestWriter zip;
	zip.Add ( "images/logo.png", "LOGO" );
	ASSERT_TRUE ( TQFileSys::MountVirtual ( "assets", this->SaveZip ( "a.zip", zip ).c_str ()));
	EXPECT_FALSE ( TQFileSys::MountVirtual ( "broken", "missing.zip" ));
	this->MakeDir ( "sub" );

	// A path is a file, a directory or neither. The archive only received "images/logo.png", yet
	// "assets/images" must count as a directory, so parents are derived from entry names.
	struct Case { const char* mPath; bool mFile; bool mDir; };
	const Case cases [] = {
		{ "a.zip", true, false },
		{ "sub", false, true },
		{ "missing", false, false },
		{ "assets/images/logo.png", true, false },
		{ "assets/images", false, true },
		{ "assets/images/nope.png", false, false },
	};
	for ( const Case& test : cases ) {
		EXPECT_EQ ( TQFileSys::CheckFileExists ( test.mPath ), test.mFile ) << test.mPath;
		EXPECT_EQ ( TQFileSys::CheckPathExists ( test.mPath ), test.mDir ) << test.mPath;
	}

	EXPECT_TRUE ( TQFileSys::SetCurrentPath ( "sub" ));
	// The current path is reported with a trailing slash.
	EXPECT_EQ ( TQFileSys::GetCurrentPath (), this->DirPath () + "sub/" );
	// Worked out from the new current path: out of "sub/" and up one level to the archive.
	EXPECT_EQ ( TQFileSys::GetRelativePath (( this->DirPath () + "a.zip" ).c_str ()), "../a.zip" );
	EXPECT_FALSE ( TQFileSys::SetCurrentPath ( "nowhere" ));
}

TEST_F ( TQFileSysTest, DirectoryItrWalksOneKindAtATime ) {
	this->MakeDir ( "one" );
	this->MakeDir ( "two" );
	ASSERT_TRUE ( ScratchDir::WriteFile ( this->mDir / "file.txt", "x" ));

	TQDirectoryItr itr;
	// Start takes the entries of the current directory. NextDirectory passes over files, and
	// NextFile over directories.
	ASSERT_TRUE ( itr.Start ());
	std::set < std::string > dirs;
	while ( const char* name = itr.NextDirectory ()) dirs.insert ( name );
	EXPECT_EQ ( dirs, std::set < std::string >({ "one", "two" }));
	EXPECT_EQ ( itr.Current (), nullptr );

	// A walk that has run out needs a new Start before it gives names again.
	ASSERT_TRUE ( itr.Start ());
	ASSERT_STREQ ( itr.NextFile (), "file.txt" );
	EXPECT_STREQ ( itr.Current (), "file.txt" );
	EXPECT_EQ ( itr.NextFile (), nullptr );
	itr.Finish ();
	// After Finish the iterator answers null and does not start over.
	EXPECT_EQ ( itr.NextFile (), nullptr );
}

TEST_F ( TQFileSysTest, DeletesFilesAndDirectories ) {
	// A file that is already absent counts as deleted. The same holds for directories below.
	EXPECT_TRUE ( TQFileSys::DeleteFile ( "missing.txt" ));
	ASSERT_TRUE ( ScratchDir::WriteFile ( this->mDir / "gone.txt", "x" ));
	EXPECT_TRUE ( TQFileSys::DeleteFile ( "gone.txt" ));
	EXPECT_FALSE ( Exists ( this->mDir / "gone.txt" ));

	EXPECT_TRUE ( TQFileSys::DeleteDirectory ( "missing", false, false ));
	this->MakeDir ( "empty" );
	EXPECT_TRUE ( TQFileSys::DeleteDirectory ( "empty", false, false ));
	EXPECT_FALSE ( Exists ( this->mDir / "empty" ));

	this->MakeDir ( "tree" );
	this->MakeDir ( "tree/sub" );
	ASSERT_TRUE ( ScratchDir::WriteFile ( this->mDir / "tree/a.txt", "a" ));
	ASSERT_TRUE ( ScratchDir::WriteFile ( this->mDir / "tree/sub/b.txt", "b" ));
	this->MakeDir ( "tree/emptysub" );

	// The flags are force and then recursive. With neither, a directory that has content is
	// refused and left as it was.
	EXPECT_FALSE ( TQFileSys::DeleteDirectory ( "tree", false, false ));
	EXPECT_TRUE ( Exists ( this->mDir / "tree/a.txt" ));

	// Recursive without force takes empty subdirectories only.
	EXPECT_FALSE ( TQFileSys::DeleteDirectory ( "tree", false, true ));
	// The call reports failure but has still removed what it could, so a false result does not
	// mean that nothing changed.
	EXPECT_FALSE ( Exists ( this->mDir / "tree/emptysub" ));
	EXPECT_TRUE ( Exists ( this->mDir / "tree/sub/b.txt" ));

	// With both flags files go too, and a trailing slash on the path is accepted.
	EXPECT_TRUE ( TQFileSys::DeleteDirectory ( "tree/", true, true ));
	EXPECT_FALSE ( Exists ( this->mDir / "tree" ));
	EXPECT_EQ ( TQFileSys::GetCurrentPath (), this->DirPath ());
}

TEST_F ( TQFileSysTest, DeletingNeverFollowsLinksOutOfTheDirectory ) {
	this->MakeDir ( "keep" );
	ASSERT_TRUE ( ScratchDir::WriteFile ( this->mDir / "keep/precious.txt", "p" ));
	this->MakeDir ( "doomed" );
	// Three links lead to "keep": one to the directory and one to the file, both inside "doomed",
	// and one at the top level. Following any of them while deleting would destroy precious.txt.
	ASSERT_EQ ( symlink (( this->mDir / "keep" ).c_str (), ( this->mDir / "doomed/dirlink" ).c_str ()), 0 );
	ASSERT_EQ ( symlink (( this->mDir / "keep/precious.txt" ).c_str (), ( this->mDir / "doomed/filelink" ).c_str ()), 0 );
	ASSERT_EQ ( symlink (( this->mDir / "keep" ).c_str (), ( this->mDir / "toplink" ).c_str ()), 0 );

	EXPECT_TRUE ( TQFileSys::DeleteDirectory ( "doomed", true, true ));
	EXPECT_FALSE ( Exists ( this->mDir / "doomed" ));

	// A link handed in directly goes as a link.
	EXPECT_TRUE ( TQFileSys::DeleteDirectory ( "toplink", true, true ));
	EXPECT_FALSE ( Exists ( this->mDir / "toplink" ));

	// The links are gone by now, but their target must have survived.
	EXPECT_EQ ( ScratchDir::ReadFile ( this->mDir / "keep/precious.txt" ), "p" );
}

TEST_F ( TQFileSysTest, CopiesFilesAndTrees ) {
	ZipTestWriter zip;
	std::vector < uint8_t > big = ZipTestWriter::Noise ( 20000, 4 );
	zip.Add ( "pack/big.bin", big );
	zip.Add ( "pack/inner/small.txt", "small" );
	ASSERT_TRUE ( TQFileSys::MountVirtual ( "assets", this->SaveZip ( "a.zip", zip ).c_str ()));

	EXPECT_FALSE ( TQFileSys::Copy ( "missing.txt", "out.txt" ));

	// A source without bytes must still produce a file, even though there is nothing to write.
	ASSERT_TRUE ( ScratchDir::WriteFile ( this->mDir / "empty.txt", "" ));
	EXPECT_TRUE ( TQFileSys::Copy ( "empty.txt", "empty-copy.txt" ));
	EXPECT_TRUE ( Exists ( this->mDir / "empty-copy.txt" ));

	// The "out" directory does not exist yet, so Copy has to make it.
	EXPECT_TRUE ( TQFileSys::Copy ( "assets/pack/big.bin", "out/big.bin" ));
	EXPECT_EQ ( ScratchDir::ReadFile ( this->mDir / "out/big.bin" ), std::string ( big.begin (), big.end ()));

	// A tree out of the archive, then that copy copied again on disk.
	EXPECT_TRUE ( TQFileSys::Copy ( "assets/pack", "unpacked" ));
	EXPECT_TRUE ( TQFileSys::Copy ( "unpacked", "again" ));
	EXPECT_EQ ( ScratchDir::ReadFile ( this->mDir / "again/inner/small.txt" ), "small" );
	EXPECT_EQ ( ScratchDir::ReadFile ( this->mDir / "again/big.bin" ).size (), big.size ());
	EXPECT_EQ ( TQFileSys::GetCurrentPath (), this->DirPath ());

	// Nothing can be written into an archive, and a full device loses the bytes.
	EXPECT_FALSE ( TQFileSys::Copy ( "empty.txt", "assets/pack/new.txt" ));
	// On Linux this device can be opened for writing but fails each write for lack of space. Copy
	// must notice that and not report success just because the open worked. Systems without the
	// device skip the check.
	if ( Exists ( "/dev/full" )) {
		EXPECT_FALSE ( TQFileSys::Copy ( "out/big.bin", "/dev/full" ));
	}
}

TEST_F ( TQFileSysTest, ArchiveNamesThatLeaveTheMountAreSkipped ) {
	ZipTestWriter zip;
	zip.Add ( "pack/kept.txt", "kept" );
	// Each name is absolute, starts with a drive, or contains an empty, "." or ".." component.
	// Some, such as "pack/./x.txt", would stay inside the mount and are refused all the same. The
	// one good entry shows that the rest of the archive remains usable.
	const char* const outside [] = { "../escaped.txt", "./dot.txt", "pack/../../up.txt", "pack/./x.txt",
		"/absolute.txt", "C:/drive.txt", "pack//twice.txt", "..", "./" };
	for ( const char* name : outside ) zip.Add ( name, "bad" );

	// Stderr is captured just around the mount, because the skipped names are reported while the
	// archive is being read.
	testing::internal::CaptureStderr ();
	ASSERT_TRUE ( TQFileSys::MountVirtual ( "assets", this->SaveZip ( "a.zip", zip ).c_str ()));
	std::string log = testing::internal::GetCapturedStderr ();
	for ( const char* name : outside ) {
		EXPECT_NE ( log.find ( std::string ( "entry '" ) + name + "' skipped" ), std::string::npos ) << name;
	}

	ASSERT_TRUE ( TQFileSys::SetCurrentPath ( "assets" ));
	TQDirectoryItr itr;
	ASSERT_TRUE ( itr.Start ());
	std::set < std::string > dirs;
	while ( const char* name = itr.NextDirectory ()) dirs.insert ( name );
	// Only "pack" may show at the root of the mount, with no stray files or directories made from
	// the refused names.
	EXPECT_EQ ( dirs, std::set < std::string >({ "pack" }));
	ASSERT_TRUE ( itr.Start ());
	EXPECT_EQ ( itr.NextFile (), nullptr );
	// The paths below are relative to the fixture's directory, so the current path has to leave
	// the mount first.
	ASSERT_TRUE ( TQFileSys::SetCurrentPath ( this->DirPath ().c_str ()));

	// Copying and deleting the mount stay inside it and the copy.
	this->MakeDir ( "out" );
	EXPECT_TRUE ( TQFileSys::Copy ( "assets", "out/copy" ));
	EXPECT_EQ ( ScratchDir::ReadFile ( this->mDir / "out/copy/pack/kept.txt" ), "kept" );
	// These are places where refused names could have landed: "../escaped.txt" taken from
	// "out/copy", for example, would give "out/escaped.txt".
	for ( const char* name : { "escaped.txt", "up.txt", "out/escaped.txt", "out/up.txt", "out/dot.txt" }) {
		EXPECT_FALSE ( Exists ( this->mDir / name )) << name;
	}
	// A mounted archive cannot be deleted from, even with both flags, and the attempt must not
	// touch the copy on disk.
	EXPECT_FALSE ( TQFileSys::DeleteDirectory ( "assets", true, true ));
	EXPECT_TRUE ( Exists ( this->mDir / "out/copy/pack/kept.txt" ));
	EXPECT_EQ ( TQFileSys::GetCurrentPath (), this->DirPath ());
}
