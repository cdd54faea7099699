// TQVfsDirectoryItr: walking archive directories, mounts and real directories.
#include "foundation/TQVfsDirectoryItr.h"

#include "foundation/TQVfsFileSystem.h"

#include <sys/stat.h>

namespace {

// Archive folders keep their trailing slash.
bool IsSelfOrParent ( const STLString& name ) {
	return ( name == "." ) || ( name == ".." ) || ( name == "./" ) || ( name == "../" );
}

} // namespace

TQVfsDirectoryItr::~TQVfsDirectoryItr () {
	this->Close ();
}

// Open calls this first, so one object can list several directories in turn.
void TQVfsDirectoryItr::Close () {
	if ( this->mHandle ) {
		closedir ( this->mHandle );
		this->mHandle = nullptr;
	}
	// The three archive pointers below point into the archive's tree, so they are cleared together
	// with the reference that keeps it alive.
	this->mArchive.reset ();
	this->mArchiveDir = nullptr;
	this->mArchiveSubdir = nullptr;
	this->mArchiveEntry = nullptr;
	this->mArchiveStarted = false;
	this->mMountNames.clear ();
	this->mNextMount = 0;
	this->mEntryName.clear ();
	this->mHasEntry = false;
	this->mIsDir = false;
}

const char* TQVfsDirectoryItr::GetEntryName () const {
	return this->mHasEntry ? this->mEntryName.c_str () : nullptr;
}

// Chooses one of two sources: the archive of the mount that covers the path, or else the mounts
// below the path followed by the real directory. ReadEntry later tells them apart by mArchiveDir.
int TQVfsDirectoryItr::Open ( const char* path ) {
	this->Close ();

	TQVfsFileSystem& fileSystem = TQVfsFileSystem::Get ();
	this->mWorkingPath = path ? fileSystem.GetAbsoluteDirPath ( path ) : fileSystem.GetWorkingPath ();

	TQVirtualPath mount = fileSystem.FindBestVirtualPath ( this->mWorkingPath.c_str ());
	if ( mount.mArchive ) {
		STLString localPath;
		if ( !TQVfsFileSystem::GetLocalPath ( mount, this->mWorkingPath.c_str (), localPath )) return -1;
		this->mArchiveDir = mount.mArchive->FindDir ( localPath.c_str ());
		if ( !this->mArchiveDir ) return -1;
		// Sharing ownership keeps the tree valid for this walk even if the archive is unmounted
		// meanwhile.
		this->mArchive = mount.mArchive;
		return 0;
	}

	this->mMountNames = fileSystem.ListVirtualSubdirs ( this->mWorkingPath.c_str ());
	this->mHandle = opendir ( this->mWorkingPath.c_str ());
	// A path without a real folder gives -1, yet mMountNames stays filled and ReadRealEntry can
	// hand out those names without a handle.
	return this->mHandle ? 0 : -1;
}

bool TQVfsDirectoryItr::ReadArchiveEntry () {
	// Before the first entry and after the last one both list pointers are null; this flag tells
	// the two states apart, so a finished walk does not start again.
	if ( !this->mArchiveStarted ) {
		this->mArchiveStarted = true;
		this->mArchiveSubdir = this->mArchiveDir->mChildDirs;
		if ( !this->mArchiveSubdir ) this->mArchiveEntry = this->mArchiveDir->mChildFiles;
	}
	else if ( this->mArchiveSubdir ) {
		this->mArchiveSubdir = this->mArchiveSubdir->mNext;
		// Running out of subdirectories moves on to the files within the same call: folders "a/"
		// and "b/" with a file "c" come out in that order, and the fourth call returns false.
		if ( !this->mArchiveSubdir ) this->mArchiveEntry = this->mArchiveDir->mChildFiles;
	}
	else if ( this->mArchiveEntry ) {
		this->mArchiveEntry = this->mArchiveEntry->mNext;
	}

	if ( this->mArchiveSubdir ) {
		this->mEntryName = this->mArchiveSubdir->mName;
		this->mIsDir = true;
		return true;
	}
	if ( this->mArchiveEntry ) {
		this->mEntryName = this->mArchiveEntry->mName;
		this->mIsDir = false;
		return true;
	}
	return false;
}

bool TQVfsDirectoryItr::ReadEntry () {
	// The folder itself and its parent are no entries of it: a walk that took
	// them for subfolders would never end, or leave the folder.
	do {
		this->mHasEntry = this->mArchiveDir ? this->ReadArchiveEntry () : this->ReadRealEntry ();
	} while ( this->mHasEntry && IsSelfOrParent ( this->mEntryName ));
	// At the end the previous entry is wiped, so GetEntryName gives null and IsSubdir false.
	if ( !this->mHasEntry ) {
		this->mEntryName.clear ();
		this->mIsDir = false;
	}
	return this->mHasEntry;
}

bool TQVfsDirectoryItr::ReadRealEntry () {
	// Mount names come first, each handed out once and reported as a directory, since a mount has
	// no file form.
	if ( this->mNextMount < this->mMountNames.size ()) {
		this->mEntryName = this->mMountNames [ this->mNextMount++ ];
		this->mIsDir = true;
		return true;
	}
	if ( !this->mHandle ) return false;

	struct dirent* entry = readdir ( this->mHandle );
	if ( !entry ) return false;
	this->mEntryName = entry->d_name;
	if ( entry->d_type == DT_UNKNOWN ) {
		// Some file systems leave the type out; a link is never taken for a directory.
		struct stat entryStat;
		// The working path ends in '/', so the name can be appended directly. If lstat fails, the
		// entry counts as no directory.
		STLString entryPath = this->mWorkingPath + entry->d_name;
		this->mIsDir = ( lstat ( entryPath.c_str (), &entryStat ) == 0 ) && S_ISDIR ( entryStat.st_mode );
	}
	else {
		// A symbolic link has the type DT_LNK and so is no directory here either, which keeps a
		// recursive walk from following links.
		this->mIsDir = entry->d_type == DT_DIR;
	}
	return true;
}
