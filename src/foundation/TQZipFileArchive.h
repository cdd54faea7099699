// TQZipFileArchive: the central directory of a zip archive, read into a tree
// of directories and file entries that mounted archives are listed and opened by.
#pragma once

#include "foundation/STLString.h"

#include <cstdint>
#include <cstdio>

// End-of-central-directory record.
struct TQZipArchiveHeader {
	static constexpr uint32_t SIGNATURE	= 0x06054b50;
	static constexpr uint32_t SIZE		= 22;

	uint32_t	mSignature;
	uint16_t	mDiskNumber;
	uint16_t	mStartDisk;
	uint16_t	mTotalDiskEntries;
	uint16_t	mTotalEntries;
	uint32_t	mCDSize;
	uint32_t	mCDAddr;
	uint16_t	mCommentLength;

	// Finds the last end record of the file and reads it; its position goes to recordAddr.
	int			FindAndRead			( FILE* file, uint64_t fileSize, uint64_t* recordAddr );
};

// The fields a central directory header and a local file header both carry,
// in the same order.
struct TQZipSharedHeader {
	uint16_t	mVersionNeeded;
	uint16_t	mFlag;
	uint16_t	mCompression;
	uint16_t	mLastModTime;
	uint16_t	mLastModDate;
	uint32_t	mCrc32;
	uint32_t	mCompressedSize;
	uint32_t	mUncompressedSize;
	uint16_t	mNameLength;
	uint16_t	mExtraFieldLength;

	// Reads the fields from their place in a header record.
	void		ReadShared			( const uint8_t* fields );
};

// Central directory file header; the name, extra field and comment follow it.
struct TQZipEntryHeader : TQZipSharedHeader {
	static constexpr uint32_t SIGNATURE	= 0x02014b50;
	static constexpr uint32_t SIZE		= 46;

	uint32_t	mSignature;
	uint16_t	mByVersion;
	uint16_t	mCommentLength;
	uint16_t	mDiskNumber;
	uint16_t	mInternalAttributes;
	uint32_t	mExternalAttributes;
	uint32_t	mFileHeaderAddr;

	int			Read				( FILE* file );
};

// Local file header; the name and extra field follow it, then the entry's data.
struct TQZipFileHeader : TQZipSharedHeader {
	static constexpr uint32_t SIGNATURE	= 0x04034b50;
	static constexpr uint32_t SIZE		= 30;

	uint32_t	mSignature;

	int			Read				( FILE* file );
};

class TQZipFileEntry {
public:
	enum {
		METHOD_STORED	= 0,
		METHOD_DEFLATE	= 8,
	};
	static constexpr uint16_t FLAG_ENCRYPTED = 0x0001;

	STLString			mName;
	uint32_t			mFileHeaderAddr		= 0;
	uint32_t			mCrc32				= 0;
	uint16_t			mFlag				= 0;
	uint16_t			mCompression		= 0;
	uint32_t			mCompressedSize		= 0;
	uint32_t			mUncompressedSize	= 0;
	TQZipFileEntry*		mNext				= nullptr;
};

// A directory owns its child directories, its files and, through mNext, its
// younger siblings; deletion walks them iteratively so a deeply nested
// archive cannot exhaust the stack.
class TQZipFileDir {
public:
	STLString			mName;				// the component with its trailing '/'; empty for the root
	TQZipFileDir*		mNext				= nullptr;
	TQZipFileDir*		mChildDirs			= nullptr;
	TQZipFileEntry*		mChildFiles			= nullptr;

						TQZipFileDir		() = default;
						TQZipFileDir		( const TQZipFileDir& ) = delete;
	TQZipFileDir&		operator=			( const TQZipFileDir& ) = delete;
						~TQZipFileDir		();
};

class TQZipFileArchive {
public:
						TQZipFileArchive	() = default;
						TQZipFileArchive	( const TQZipFileArchive& ) = delete;
	TQZipFileArchive&	operator=			( const TQZipFileArchive& ) = delete;
						~TQZipFileArchive	();

	// 0 on success, -1 when the file is not a zip archive this reader accepts.
	int					Open				( const char* filename );
	// Components end in '/'; text after the last '/' is ignored. Case-insensitive.
	TQZipFileDir*		FindDir				( const char* path ) const;
	TQZipFileEntry*		FindEntry			( const char* path ) const;
	const STLString&	GetFilename			() const { return mFilename; }
	// Entry data must end before the central directory starts.
	uint32_t			GetDataEnd			() const { return mDataEnd; }

private:
	void				AddEntry			( const TQZipEntryHeader& header, const char* name );
	int					ReadDirectory		( FILE* file, uint64_t fileSize );

	STLString			mFilename;
	TQZipFileDir*		mRoot				= nullptr;
	uint32_t			mDataEnd			= 0;
};
