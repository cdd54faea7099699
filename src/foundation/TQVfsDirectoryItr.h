// TQVfsDirectoryItr: one listing of a directory (the working directory by
// default), merging the mounts below it with the real directory, or listing
// an archive directory.
#pragma once

#include "foundation/STLString.h"
#include "foundation/TQZipFileArchive.h"

#include <dirent.h>

#include <memory>
#include <vector>

class TQVfsDirectoryItr {
public:
						TQVfsDirectoryItr	() = default;
						TQVfsDirectoryItr	( const TQVfsDirectoryItr& ) = delete;
	TQVfsDirectoryItr&	operator=			( const TQVfsDirectoryItr& ) = delete;
						~TQVfsDirectoryItr	();

	// Lists the path without entering it, so the working directory never moves.
	int					Open				( const char* path = nullptr );
	void				Close				();
	// Advances to the next entry; false at the end.
	bool				ReadEntry			();
	// Null when there is no current entry.
	const char*			GetEntryName		() const;
	bool				IsSubdir			() const { return mIsDir; }

private:
	bool				ReadArchiveEntry	();
	bool				ReadRealEntry		();

	STLString			mWorkingPath;

	// Inside a mount: child directories first (names keep their '/'), then files.
	std::shared_ptr < const TQZipFileArchive >	mArchive;
	const TQZipFileDir*	mArchiveDir			= nullptr;
	const TQZipFileDir*	mArchiveSubdir		= nullptr;
	const TQZipFileEntry* mArchiveEntry		= nullptr;
	bool				mArchiveStarted		= false;

	// Elsewhere: the mounts directly below, then the real directory.
	std::vector < STLString >	mMountNames;
	size_t				mNextMount			= 0;
	DIR*				mHandle				= nullptr;

	STLString			mEntryName;
	bool				mHasEntry			= false;
	bool				mIsDir				= false;
};
