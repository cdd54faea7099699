// TQVfsFile: an open file of the virtual file system, either a plain file or
// an entry of a mounted archive (read-only).
#pragma once

#include <cstddef>
#include <cstdio>

class TQZipStream;

class TQVfsFile {
public:
					TQVfsFile		() = default;
					TQVfsFile		( const TQVfsFile& ) = delete;
	TQVfsFile&		operator=		( const TQVfsFile& ) = delete;
					~TQVfsFile		();

	// 0 on success. Inside a mount only read modes open, and only files.
	int				Open			( const char* path, const char* mode );
	int				Close			();
	int				Flush			();
	// fread's contract: whole items only.
	size_t			Read			( void* buffer, size_t size, size_t count );
	int				Seek			( long offset, int origin );
	long			Tell			();
	size_t			Write			( const void* buffer, size_t size, size_t count );

private:
	bool			mIsArchive		= false;
	FILE*			mFile			= nullptr;
	TQZipStream*	mZipStream		= nullptr;
};
