// TQVfsFileSystem: the process-wide virtual file system: its own working
// directory, path normalisation, and zip archives mounted as directories.
#pragma once

#include "foundation/STLString.h"
#include "foundation/TQZipFileArchive.h"

#include <memory>
#include <mutex>
#include <vector>

// What tq_stat reports about a path; times are seconds since the epoch.
struct TQFileStat {
	int32_t		mExists				= 0;
	int32_t		mIsDir				= 0;
	int64_t		mStatusChangeTime	= 0;
	int64_t		mModifiedTime		= 0;
	int64_t		mAccessTime			= 0;
	uint64_t	mSize				= 0;
};

// One mounted archive. Records are handed out as copies, so a caller keeps
// the archive alive while it reads even if the mount goes away meanwhile.
struct TQVirtualPath {
	STLString									mPath;		// absolute, ending in '/'
	STLString									mName;		// the last component, without the '/'
	std::shared_ptr < const TQZipFileArchive >	mArchive;	// null when no mount was found
};

class TQVfsFileSystem {
public:
	static constexpr size_t MAX_PATH_LENGTH = 1023;

	static TQVfsFileSystem&	Get						();

	void					Init					();
	void					Cleanup					();

	// Path forms; every result is a new string.
	static STLString		BlessPath				( const char* path );
	static STLString		NormalizeFilePath		( const char* path );
	static STLString		NormalizeDirPath		( const char* path );
	STLString				GetAbsoluteFilePath		( const char* path );
	STLString				GetAbsoluteDirPath		( const char* path );
	STLString				GetRelativePath			( const char* path );
	static STLString		TruncateFilename		( const char* path );
	// The length of the longest common prefix ending in '/', compared case-insensitively.
	static size_t			ComparePaths			( const char* path, const char* mountPath );

	// A null archive path only unmounts.
	int						MountVirtual			( const char* virtualPath, const char* archivePath );
	bool					IsVirtualPath			( const char* absolutePath );
	TQVirtualPath			FindBestVirtualPath		( const char* absolutePath );
	// The names of the mounts directly below a directory (absolute, ending in '/').
	std::vector < STLString >	ListVirtualSubdirs	( const char* absoluteDirPath );
	// The part of the path below the mount; false when the archive has no directory for it.
	static bool				GetLocalPath			( const TQVirtualPath& mount, const char* absolutePath, STLString& localPath );

	int						ChangeDir				( const char* path );
	STLString				GetWorkingPath			();
	int						AffirmPath				( const char* path );
	int						Remove					( const char* path );
	int						RemoveDir				( const char* path );
	int						Rename					( const char* oldPath, const char* newPath );
	// 0 with mExists clear for a missing path inside a mount; -1 when the system's stat fails.
	int						Stat					( const char* path, TQFileStat& stat );

private:
	TQVirtualPath			FindBestVirtualPathLocked	( const char* absolutePath ) const;

	// Guards the working path and the mount list: task threads open files
	// while the main thread changes directory and mounts archives.
	std::mutex				mMutex;
	STLString				mWorkingPath			= "/";
	std::vector < TQVirtualPath >	mMounts;		// newest first
};
