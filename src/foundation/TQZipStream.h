// TQZipStream: one open entry of a zip archive, read and sought through its
// uncompressed bytes; small entries are cached whole, large ones streamed.
#pragma once

#include "foundation/TQZipFileArchive.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <memory>

class TQZipStream {
public:
	static constexpr uint32_t BLOCK_SIZE			= 2048;
	static constexpr uint32_t CACHE_LIMIT			= 8192;		// entries up to this size are read whole at open
	static constexpr uint32_t INPUT_BUFFER_SIZE		= 4096;

						TQZipStream			( const TQZipStream& ) = delete;
	TQZipStream&		operator=			( const TQZipStream& ) = delete;
						~TQZipStream		();

	// Null when the entry is missing, unsupported or unreadable. The stream
	// keeps the archive alive for as long as it is open.
	static TQZipStream*	Open				( std::shared_ptr < const TQZipFileArchive > archive, const char* entryname );
	void				Close				();
	size_t				Read				( void* buffer, size_t size );
	// Origins as fseek's; a target outside the entry fails with -1 and leaves the position.
	int					Seek				( long offset, int origin );
	size_t				Tell				() const { return mUncompressedCursor; }
	uint32_t			GetLength			() const { return mEntry ? mEntry->mUncompressedSize : 0; }

private:
	struct Block {
		int64_t			mBlockID			= -1;
		uint32_t		mBase				= 0;
		uint32_t		mSize				= 0;
		uint8_t*		mCache				= nullptr;
	};

						TQZipStream			() = default;

	int					AffirmBlock			();
	void				Fail				( const char* problem );
	int					FullyCache			();
	uint32_t			InflateBlock		( uint8_t* buffer, uint32_t size );
	int					ResetInflate		();
	int					StartStreaming		();
	void				VerifyBlock			( Block& block );

	std::shared_ptr < const TQZipFileArchive >	mArchive;
	const TQZipFileEntry*	mEntry			= nullptr;
	FILE*				mFile				= nullptr;
	uint32_t			mBaseAddr			= 0;
	uint32_t			mCompressedCursor	= 0;
	uint32_t			mUncompressedCursor	= 0;

	z_stream			mZStream;
	bool				mInflating			= false;
	bool				mCompressed			= false;
	bool				mFullyCached		= false;
	bool				mFailed				= false;

	uint8_t*			mBuffer				= nullptr;
	uint32_t			mBufferSize			= 0;
	uint8_t*			mInputChunk			= nullptr;
	uint32_t			mInputChunkSize		= 0;

	Block				mBlock [ 2 ];		// even and odd blocks, so reads across a block edge do not thrash
	int64_t				mPrevBlockID		= -1;	// the last block inflated

	// The checksum covers the bytes from the start of the entry up to mCrcCursor.
	uint32_t			mCrc32				= 0;
	uint32_t			mCrcCursor			= 0;
};
