// TQVfsFileSystem: path forms, mounts and the working directory.
#include "foundation/TQVfsFileSystem.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Brings paths into one absolute form with '/' separators and decides whether each lies in a
// mounted archive or on disk. Callers' paths are resolved against mWorkingPath and then matched
// with mMounts; a match is served from the archive or refused, and the rest goes to the C library.
// Directory and mount paths end in '/', which the matching relies on. mMutex guards the mounts and
// the working path and cannot be locked twice by one thread, so code holding it must not call
// methods that take it, such as GetWorkingPath.
bool IsSlash ( char c ) {
	return ( c == '/' ) || ( c == '\\' );
}

bool IsAbsolute ( const char* path ) {
	// A ':' as second character, as in "c:/data", also makes a path absolute. The test of the
	// first character keeps an empty path from being read past its end; such a path is relative.
	return IsSlash ( path [ 0 ]) || ( path [ 0 ] && ( path [ 1 ] == ':' ));
}

} // namespace

//================================================================//
// TQVfsFileSystem
//================================================================//

int TQVfsFileSystem::AffirmPath ( const char* path ) {
	// The directory form ends in '/', which makes the loop below create the last folder as well as
	// its parents.
	STLString absolutePath = this->GetAbsoluteDirPath ( path );
	if (( absolutePath.size () > MAX_PATH_LENGTH ) || this->IsVirtualPath ( absolutePath.c_str ())) return -1;

	size_t start = 0;
	if (( absolutePath.size () >= 2 ) && ( absolutePath [ 1 ] == ':' )) start = 2;
	// Skips the root, for which there is nothing to create. For "/a/b/" the scan starts at 1 and
	// creates "/a" and then "/a/b".
	if ( absolutePath [ start ] == '/' ) ++start;

	for ( size_t i = start; i < absolutePath.size (); ++i ) {
		if ( absolutePath [ i ] != '/' ) continue;
		STLString prefix ( absolutePath.data (), i );
		// A folder that already exists is no failure, so calling this again for the same path
		// succeeds.
		if (( mkdir ( prefix.c_str (), 0775 ) != 0 ) && ( errno != EEXIST )) return -1;
	}
	return 0;
}

// Turns backslashes into '/' and merges runs of separators, so "a\\b//c" becomes "a/b/c". The
// components "." and ".." are left for NormalizeFilePath; null gives an empty string.
STLString TQVfsFileSystem::BlessPath ( const char* path ) {
	STLString blessed;
	if ( !path ) return blessed;
	for ( ; *path; ++path ) {
		if ( IsSlash ( *path )) {
			if ( blessed.empty () || ( blessed.back () != '/' )) blessed.push_back ( '/' );
		}
		else {
			blessed.push_back ( *path );
		}
	}
	return blessed;
}

int TQVfsFileSystem::ChangeDir ( const char* path ) {
	// Resolved before the lock is taken, because a relative path makes this call lock the mutex
	// itself.
	STLString absolutePath = this->GetAbsoluteDirPath ( path );

	std::lock_guard < std::mutex > lock ( this->mMutex );
	TQVirtualPath mount = this->FindBestVirtualPathLocked ( absolutePath.c_str ());
	// Inside a mount there is no real folder to enter, so the process's own directory stays where
	// it was and mWorkingPath alone changes.
	if ( mount.mArchive ) {
		STLString localPath;
		if ( !GetLocalPath ( mount, absolutePath.c_str (), localPath )) return -1;
	}
	else if ( chdir ( absolutePath.c_str ()) != 0 ) {
		return -1;
	}
	// Set after the checks, so a failed call leaves the working path as it was. The lock is held
	// across chdir to keep the two in step between threads.
	this->mWorkingPath = absolutePath;
	return 0;
}

void TQVfsFileSystem::Cleanup () {
	std::lock_guard < std::mutex > lock ( this->mMutex );
	// Drops the references held here; an archive still in use by a directory listing lives until
	// that lets go.
	this->mMounts.clear ();
}

// Gives the length of the shared start, ignoring case and counted up to the last common '/'. A
// result equal to the mount path's length means the path lies in the mount: against "/data/",
// "/data/x" gives 6 but "/database/x" gives 1.
size_t TQVfsFileSystem::ComparePaths ( const char* path, const char* mountPath ) {
	size_t common = 0;
	for ( size_t i = 0; mountPath [ i ]; ++i ) {
		if ( !path [ i ]) {
			// The path names the mount's own directory without its trailing '/'.
			if ( mountPath [ i ] == '/' ) common = i + 1;
			break;
		}
		if ( tolower (( unsigned char )path [ i ]) != tolower (( unsigned char )mountPath [ i ])) break;
		if ( path [ i ] == '/' ) common = i + 1;
	}
	return common;
}

TQVirtualPath TQVfsFileSystem::FindBestVirtualPath ( const char* absolutePath ) {
	std::lock_guard < std::mutex > lock ( this->mMutex );
	return this->FindBestVirtualPathLocked ( absolutePath );
}

TQVirtualPath TQVfsFileSystem::FindBestVirtualPathLocked ( const char* absolutePath ) const {
	const TQVirtualPath* best = nullptr;
	for ( const TQVirtualPath& mount : this->mMounts ) {
		size_t length = mount.mPath.size ();
		// The mount path must match in full, and the longest match wins: with "/a/" and "/a/b/"
		// mounted, "/a/b/c" belongs to the second.
		if (( ComparePaths ( absolutePath, mount.mPath.c_str ()) == length ) && ( !best || ( length > best->mPath.size ()))) {
			best = &mount;
		}
	}
	// The copy shares ownership of the archive, so the caller can use it after the lock is
	// released. Without a match mArchive is null, which callers test.
	return best ? *best : TQVirtualPath ();
}

TQVfsFileSystem& TQVfsFileSystem::Get () {
	// Built on the first call; the language makes that construction happen once even when threads
	// race.
	static TQVfsFileSystem instance;
	return instance;
}

STLString TQVfsFileSystem::GetAbsoluteDirPath ( const char* path ) {
	if ( !path ) return "/";
	if ( IsAbsolute ( path )) return NormalizeDirPath ( path );
	// The working path ends in '/', so joining needs no separator: "/game/" and "../save" give
	// "/save/".
	return NormalizeDirPath (( this->GetWorkingPath () + path ).c_str ());
}

STLString TQVfsFileSystem::GetAbsoluteFilePath ( const char* path ) {
	if ( !path ) return "/";
	if ( IsAbsolute ( path )) return NormalizeFilePath ( path );
	return NormalizeFilePath (( this->GetWorkingPath () + path ).c_str ());
}

bool TQVfsFileSystem::GetLocalPath ( const TQVirtualPath& mount, const char* absolutePath, STLString& localPath ) {
	if ( !mount.mArchive ) return false;
	size_t length = strlen ( absolutePath );
	// Cuts the mount path off by length: with "/data/" mounted, "/data/ui/a.png" becomes
	// "ui/a.png". "/data" is shorter than the mount path and gives an empty string, the archive's
	// root.
	localPath = length > mount.mPath.size () ? STLString ( absolutePath + mount.mPath.size ()) : STLString ();
	// The root needs no lookup. localPath has been changed even when the answer is false.
	return localPath.empty () || ( mount.mArchive->FindDir ( localPath.c_str ()) != nullptr );
}

STLString TQVfsFileSystem::GetRelativePath ( const char* path ) {
	STLString absolutePath = this->GetAbsoluteFilePath ( path );
	STLString workingPath = this->GetWorkingPath ();
	size_t common = ComparePaths ( absolutePath.c_str (), workingPath.c_str ());
	if ( common == 0 ) return BlessPath ( path );

	STLString relativePath;
	// Each folder of the working path beyond the shared part takes one step up: from "/a/b/" to
	// "/a/c/d" the shared length is 3, which gives "../" and then "c/d".
	for ( size_t i = common; i < workingPath.size (); ++i ) {
		if ( workingPath [ i ] == '/' ) relativePath.append ( "../" );
	}
	relativePath.append ( absolutePath.clip ( common, absolutePath.size ()));
	return relativePath;
}

STLString TQVfsFileSystem::GetWorkingPath () {
	std::lock_guard < std::mutex > lock ( this->mMutex );
	return this->mWorkingPath;
}

void TQVfsFileSystem::Init () {
	char buffer [ 1024 ];
	// If getcwd fails, for example because the path does not fit the buffer, the root serves as
	// working path.
	STLString workingPath = getcwd ( buffer, sizeof ( buffer )) ? NormalizeDirPath ( buffer ) : STLString ( "/" );
	std::lock_guard < std::mutex > lock ( this->mMutex );
	this->mWorkingPath = workingPath;
}

bool TQVfsFileSystem::IsVirtualPath ( const char* absolutePath ) {
	std::lock_guard < std::mutex > lock ( this->mMutex );
	for ( const TQVirtualPath& mount : this->mMounts ) {
		if ( ComparePaths ( absolutePath, mount.mPath.c_str ()) == mount.mPath.size ()) return true;
	}
	return false;
}

std::vector < STLString > TQVfsFileSystem::ListVirtualSubdirs ( const char* absoluteDirPath ) {
	std::vector < STLString > names;
	size_t length = strlen ( absoluteDirPath );
	std::lock_guard < std::mutex > lock ( this->mMutex );
	for ( const TQVirtualPath& mount : this->mMounts ) {
		// Only mounts directly below: a deeper one belongs to a subdirectory's listing.
		const STLString& mountPath = mount.mPath;
		// The roles are swapped here: the mount path is tested for starting with the directory,
		// which must end in '/'. The next '/' has to be the mount path's last character: below
		// "/a/", "/a/b/" is listed but "/a/b/c/" is not.
		if (( mountPath.size () > length ) && ( ComparePaths ( mountPath.c_str (), absoluteDirPath ) == length ) && ( mountPath.find ( '/', length ) == mountPath.size () - 1 )) {
			names.push_back ( mount.mName );
		}
	}
	return names;
}

int TQVfsFileSystem::MountVirtual ( const char* virtualPath, const char* archivePath ) {
	if ( !virtualPath ) return -1;
	STLString path = this->GetAbsoluteDirPath ( virtualPath );

	// The archive is read before the lock is taken: readers are not held up by the disk.
	std::shared_ptr < TQZipFileArchive > archive;
	if ( archivePath ) {
		archive = std::make_shared < TQZipFileArchive >();
		// A failed open is remembered as a null archive and reported after the loop below, so an
		// earlier mount at this path is removed in that case too.
		if ( archive->Open ( this->GetAbsoluteFilePath ( archivePath ).c_str ()) != 0 ) archive.reset ();
	}

	std::lock_guard < std::mutex > lock ( this->mMutex );
	// Runs backwards so that erasing an element does not shift those still to be visited. Case is
	// ignored, as in ComparePaths.
	for ( size_t i = this->mMounts.size (); i-- > 0; ) {
		if ( strcasecmp ( this->mMounts [ i ].mPath.c_str (), path.c_str ()) == 0 ) {
			this->mMounts.erase ( this->mMounts.begin () + ( long )i );
		}
	}
	// A null archive path means unmount, which succeeds even when nothing was mounted there.
	if ( !archivePath ) return 0;
	if ( !archive ) return -1;

	TQVirtualPath mount;
	mount.mPath = path;
	size_t nameEnd = path.size () - 1;
	// Searches from just before the closing '/': for "/data/ui/" nameEnd is 8, the slash found is
	// at 5 and the name is "ui". The root has nameEnd 0 and gets an empty name.
	size_t nameStart = path.rfind ( '/', nameEnd - ( nameEnd > 0 ? 1 : 0 ));
	mount.mName = nameEnd > 0 ? path.clip ( nameStart + 1, nameEnd ) : STLString ();
	mount.mArchive = archive;
	this->mMounts.insert ( this->mMounts.begin (), mount );
	return 0;
}

STLString TQVfsFileSystem::NormalizeDirPath ( const char* path ) {
	STLString normalized = NormalizeFilePath ( path );
	if ( normalized.empty () || ( normalized.back () != '/' )) normalized.push_back ( '/' );
	return normalized;
}

STLString TQVfsFileSystem::NormalizeFilePath ( const char* path ) {
	STLString blessed = BlessPath ( path );
	std::vector < STLString > components;
	bool endsInDir = !blessed.empty () && ( blessed.back () == '/' );

	size_t start = ( !blessed.empty () && ( blessed [ 0 ] == '/' )) ? 1 : 0;
	while ( start < blessed.size ()) {
		size_t end = blessed.find ( '/', start );
		if ( end == STLString::npos ) end = blessed.size ();
		STLString component = blessed.clip ( start, end );
		bool last = end >= blessed.size ();
		if ( component == "." || component == ".." ) {
			// A ".." removes the component before it and is dropped when none is left, so "/../a"
			// becomes "/a".
			if (( component == ".." ) && !components.empty ()) components.pop_back ();
			// A closing "." or ".." names a folder even without a '/': "/a/b/.." becomes "/a/".
			if ( last ) endsInDir = true;
		}
		else {
			components.push_back ( component );
		}
		start = end + 1;
	}

	STLString normalized = ( !blessed.empty () && ( blessed [ 0 ] == '/' )) ? "/" : "";
	for ( size_t i = 0; i < components.size (); ++i ) {
		if ( i ) normalized.push_back ( '/' );
		normalized.append ( components [ i ]);
	}
	// Without components an absolute path is already "/", and another separator would double it.
	if ( endsInDir && !components.empty ()) normalized.push_back ( '/' );
	return normalized;
}

// The C library gets the absolute path that was checked: the process's own
// directory is not the working directory once that lies inside a mount. An
// empty path names no file (made absolute, it would name the working
// directory).
int TQVfsFileSystem::Remove ( const char* path ) {
	if ( !path || !path [ 0 ]) return -1;
	STLString absolutePath = this->GetAbsoluteFilePath ( path );
	// Archives are read-only, so anything inside a mount is refused before the disk is touched.
	if ( this->IsVirtualPath ( absolutePath.c_str ())) return -1;
	return remove ( absolutePath.c_str ());
}

int TQVfsFileSystem::RemoveDir ( const char* path ) {
	if ( !path || !path [ 0 ]) return -1;
	STLString absolutePath = this->GetAbsoluteFilePath ( path );
	if ( this->IsVirtualPath ( absolutePath.c_str ())) return -1;
	// rmdir removes empty folders alone, so a folder with content makes this fail.
	return rmdir ( absolutePath.c_str ());
}

int TQVfsFileSystem::Rename ( const char* oldPath, const char* newPath ) {
	if ( !oldPath || !newPath || !oldPath [ 0 ] || !newPath [ 0 ]) return -1;
	STLString absoluteOld = this->GetAbsoluteFilePath ( oldPath );
	STLString absoluteNew = this->GetAbsoluteFilePath ( newPath );
	// Both ends must lie outside the mounts, as a rename changes the folder it leaves and the one
	// it enters.
	if ( this->IsVirtualPath ( absoluteOld.c_str ()) || this->IsVirtualPath ( absoluteNew.c_str ())) return -1;
	return rename ( absoluteOld.c_str (), absoluteNew.c_str ());
}

int TQVfsFileSystem::Stat ( const char* path, TQFileStat& fileStat ) {
	// Reset first, so no field keeps a value from an earlier call when this one finds nothing.
	fileStat = TQFileStat ();
	STLString absolutePath = this->GetAbsoluteFilePath ( path );

	TQVirtualPath mount = this->FindBestVirtualPath ( absolutePath.c_str ());
	if ( mount.mArchive ) {
		STLString localPath;
		// Inside a mount a missing path returns 0 and leaves the reset status, whereas on disk it
		// gives -1; callers have to look at mExists as well as the result.
		if ( !GetLocalPath ( mount, absolutePath.c_str (), localPath )) return 0;

		// Entries carry no times of their own: they take the archive's.
		struct stat archiveStat;
		if ( stat ( mount.mArchive->GetFilename ().c_str (), &archiveStat ) != 0 ) return -1;
		fileStat.mStatusChangeTime	= ( int64_t )archiveStat.st_ctime;
		fileStat.mModifiedTime		= ( int64_t )archiveStat.st_mtime;
		fileStat.mAccessTime		= ( int64_t )archiveStat.st_atime;

		while ( !localPath.empty () && ( localPath.back () == '/' )) localPath.pop_back ();
		// Nothing left after the mount path means the mount's own folder, which has no entry in a
		// parent's list.
		if ( localPath.empty ()) {
			fileStat.mExists = 1;
			fileStat.mIsDir = 1;
			return 0;
		}

		const TQZipFileDir* parent = mount.mArchive->FindDir ( localPath.c_str ());
		if ( !parent ) return 0;
		size_t slash = localPath.rfind ( '/' );
		// The last component is what the lists are searched for: "ui/a.png" gives "a.png", while a
		// path without a '/' is used whole.
		STLString name = slash == STLString::npos ? localPath : localPath.clip ( slash + 1, localPath.size ());

		// Files are searched before folders, so a file wins if both match the name. Case is
		// ignored.
		for ( const TQZipFileEntry* entry = parent->mChildFiles; entry; entry = entry->mNext ) {
			if ( strcasecmp ( entry->mName.c_str (), name.c_str ()) == 0 ) {
				fileStat.mExists = 1;
				fileStat.mSize = entry->mUncompressedSize;
				return 0;
			}
		}
		// Folder names in an archive keep their '/', so the name needs one to match.
		name.push_back ( '/' );
		for ( const TQZipFileDir* dir = parent->mChildDirs; dir; dir = dir->mNext ) {
			if ( strcasecmp ( dir->mName.c_str (), name.c_str ()) == 0 ) {
				fileStat.mExists = 1;
				fileStat.mIsDir = 1;
				return 0;
			}
		}
		return 0;
	}

	// The root keeps its '/'.
	while (( absolutePath.size () > 1 ) && ( absolutePath.back () == '/' )) absolutePath.pop_back ();
	struct stat systemStat;
	// stat follows symbolic links, so a link to a folder is reported as a folder, unlike in
	// TQVfsDirectoryItr.
	if ( stat ( absolutePath.c_str (), &systemStat ) != 0 ) return -1;
	fileStat.mExists			= 1;
	fileStat.mIsDir				= S_ISDIR ( systemStat.st_mode ) ? 1 : 0;
	fileStat.mStatusChangeTime	= ( int64_t )systemStat.st_ctime;
	fileStat.mModifiedTime		= ( int64_t )systemStat.st_mtime;
	fileStat.mAccessTime		= ( int64_t )systemStat.st_atime;
	fileStat.mSize				= ( uint64_t )systemStat.st_size;
	return 0;
}

STLString TQVfsFileSystem::TruncateFilename ( const char* path ) {
	STLString blessed = BlessPath ( path );
	size_t slash = blessed.rfind ( '/' );
	// Keeps the last '/': "a/b.txt" gives "a/", and "a/b/" comes back whole. A bare file name
	// gives an empty string.
	return slash == STLString::npos ? STLString () : blessed.clip ( 0, slash + 1 );
}
