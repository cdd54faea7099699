// TQVfsFile: an open file of the virtual file system, either a plain file or
// an entry of a mounted archive (read-only).
#pragma once

#include "foundation/STLString.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

class TQZipStream;
struct stat;

class TQVfsFile {
public:
					TQVfsFile		() = default;
					TQVfsFile		( const TQVfsFile& ) = delete;
	TQVfsFile&		operator=		( const TQVfsFile& ) = delete;
					~TQVfsFile		();

	// 0 on success. Inside a mount only read modes open, and only files. A
	// FIFO or a socket is refused at once, whatever the mode: no open waits
	// for a peer. failure, when given, gets why nothing was opened.
	int				Open			( const char* path, const char* mode, STLString* failure = nullptr );
	int				Close			();
	int				Flush			();
	// Opens a plain file by open(2)'s flags without waiting on a FIFO, and
	// refuses a FIFO, a socket or a folder: the descriptor, blocking again,
	// or -1 with failure given the reason and errno the error (ENXIO for a
	// FIFO or a socket). The file's status after the open is left in
	// fileStat when given.
	static int		OpenPlain		( const char* path, int flags, STLString* failure, struct stat* fileStat = nullptr );
	// OpenPlain by fopen's mode, as a C library stream; null on failure.
	static FILE*	OpenPlainStream	( const char* path, const char* mode, STLString* failure = nullptr, struct stat* fileStat = nullptr );
	// The size and kind of what was opened: an archive entry is a regular
	// file of its uncompressed size.
	bool			IsArchiveEntry	() const { return this->mIsArchive; }
	bool			IsRegular		() const { return this->mIsRegular; }
	uint64_t		GetSize			() const { return this->mSize; }
	// Whether the size is the bytes a read to the end gives, as for a file of
	// the disk. An archive entry's is what its header claims; a file of the
	// kernel's (/proc, /sys) says 0, or a page, for any content, as does any
	// regular file of size 0 that another program fills as it is read.
	bool			IsSizeExact		() const { return this->mIsSizeExact; }
	// Whether a read of a plain file failed (ferror); an archive entry that
	// fails only gives fewer bytes than it claims.
	bool			HasReadError	() const { return this->mFile && ferror ( this->mFile ); }
	// Whether a read of a plain file met its end (feof, no error).
	bool			HasReadToEnd	() const { return this->mFile && feof ( this->mFile ) && !ferror ( this->mFile ); }
	// fread's contract: whole items only.
	size_t			Read			( void* buffer, size_t size, size_t count );
	int				Seek			( long offset, int origin );
	long			Tell			();
	size_t			Write			( const void* buffer, size_t size, size_t count );

private:
	bool			mIsArchive		= false;
	bool			mIsRegular		= false;
	bool			mIsSizeExact	= false;
	uint64_t		mSize			= 0;
	FILE*			mFile			= nullptr;
	TQZipStream*	mZipStream		= nullptr;
};
