// TQFileStream: a stream over a file of the virtual file system, so files
// inside mounted archives read like any other.
#pragma once

#include "foundation/TQLeanArray.h"
#include "foundation/TQStream.h"

class TQVfsFile;

class TQFileStream : public TQStream {
public:
	enum {
		APPEND				= 0,	// "a+"
		READ				= 1,	// "rb"
		READ_WRITE			= 2,	// "rb+", the file must exist
		READ_WRITE_AFFIRM	= 3,	// "rb+", or created as READ_WRITE_NEW when missing
		READ_WRITE_NEW		= 4,	// "wb+", creating the missing directories first
		WRITE				= 5,	// "rb+" without read: writes into an existing file, no truncation
	};

					TQFileStream	() = default;
					TQFileStream	( const TQFileStream& ) = delete;
	TQFileStream&	operator=		( const TQFileStream& ) = delete;
					~TQFileStream	() override;

	// False when nothing was open, or when bytes written did not all reach
	// the file (a write or the flush at the close failed).
	bool			Close			();
	// The C library's error number of the first write or flush that failed
	// since the open, 0 while none did; kept after the close.
	int				GetWriteError	() const { return this->mWriteError; }
	// Why the last open failed; empty after one that worked, and after a
	// read of a file that is not there (an answer a game asks for, whether
	// there is a save, not a fault).
	const STLString&	GetOpenFailure	() const { return this->mOpenFailure; }
	// Refuses a FIFO or a socket at once, and a file whose bytes kept by the
	// mode are more than a stream's 32-bit length can count.
	bool			Open			( const char* path, uint32_t mode );
	bool			OpenRead		( const char* path );
	// OpenRead for a read of the whole file, which only a regular file (an
	// archive entry is one) has: a device may never end, a pipe has no length.
	bool			OpenWhole		( const char* path );
	bool			OpenWrite		( const char* path );
	// Whether the length is what a read to the end gives (see
	// TQVfsFile::IsSizeExact); when it is not, the file is read to its end.
	bool			IsLengthExact	() const { return this->mLengthIsExact; }
	// Reads the rest of a file OpenWhole opened straight into bytes, once: a
	// file of the disk into storage of its length; an archive entry, whose
	// length only its header claims, by what arrives up to that claim; a file
	// whose length says nothing of its content (/proc, /sys) to its end, up
	// to the most a stream can count. False, bytes as they were and failure
	// given the reason, when fewer bytes arrive than a file of the disk or an
	// entry claims, a read fails, or the memory cannot be had.
	bool			ReadWhole		( TQLeanArray < unsigned char >& bytes, STLString* failure );
	// OpenWhole then ReadWhole; failure gets why the file could not be opened
	// (nothing for a file that is not there) or read.
	static bool		LoadWhole		( const char* path, TQLeanArray < unsigned char >& bytes, STLString* failure );

	bool			Flush			() override;
	uint32_t		GetCaps			() override;
	uint32_t		GetCursor		() override;
	uint32_t		GetLength		() override;
	// For a file whose length says nothing of its content, whether a read
	// met its end; else whether the cursor stands at the length.
	bool			IsAtEnd			() override;
	uint32_t		ReadBytes		( void* buffer, uint32_t size ) override;
	int				SetCursor		( uint32_t position ) override;
	uint32_t		WriteBytes		( const void* buffer, uint32_t size ) override;

private:
	void			RecordWriteError	();

	TQVfsFile*		mFile			= nullptr;
	uint32_t		mLength			= 0;
	uint32_t		mCaps			= 0;
	bool			mLengthIsExact	= false;
	int				mWriteError		= 0;
	STLString		mOpenFailure;
};
