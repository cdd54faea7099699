// TQZipFileArchive: reading a zip archive's end record and central directory.
#include "foundation/TQZipFileArchive.h"

#include "foundation/TQLog.h"
#include "foundation/TQVfsFile.h"

#include <strings.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Loads the directory of a zip archive into a tree of folders and files that can then be searched
// by path without touching the disk. Open drives the work: ReadDirectory locates the end record,
// checks its claims against the file, then walks the central directory and passes each entry to
// AddEntry, which grows the tree under mRoot. FindDir and FindEntry walk that tree, ignoring case.
// Folder names keep their trailing '/' throughout, so a path component can be compared with its
// slash included.
const uint32_t ZIP64_LOCATOR_SIGNATURE	= 0x07064b50;
const uint32_t ZIP64_LOCATOR_SIZE		= 20;
// Must stay above 4: each window ends 4 bytes past the start of the one before, so a window of 4
// would never move back.
const uint32_t SCAN_WINDOW				= 256;

uint16_t ReadLE16 ( const uint8_t* bytes ) {
	return ( uint16_t )( bytes [ 0 ] | ( bytes [ 1 ] << 8 ));
}

uint32_t ReadLE32 ( const uint8_t* bytes ) {
	// Each byte is widened before the shift; a top byte of 0x80 or more shifted by 24 as a plain
	// int would not fit.
	return ( uint32_t )bytes [ 0 ] | (( uint32_t )bytes [ 1 ] << 8 ) | (( uint32_t )bytes [ 2 ] << 16 ) | (( uint32_t )bytes [ 3 ] << 24 );
}

// Moves the file position, so sequential reading has to seek again afterwards. A short read counts
// as failure.
bool ReadAt ( FILE* file, uint64_t addr, void* buffer, size_t size ) {
	if ( fseeko ( file, ( off_t )addr, SEEK_SET ) != 0 ) return false;
	return fread ( buffer, 1, size, file ) == size;
}

void ReportArchive ( const char* filename, const char* problem ) {
	TQLog::PrintFile ( stderr, "zip archive %s: %s\n", filename, problem );
}

// The length of the directory component at the start of path, its '/' included; 0 when there is none.
size_t DirComponentLength ( const char* path ) {
	const char* slash = strchr ( path, '/' );
	return slash ? ( size_t )( slash - path ) + 1 : 0;
}

// A name that is absolute or steps through "." or ".." would put its entry
// outside the mount, or make the mount list itself and its parent; an empty
// component ("a//b") would make a folder that lists itself.
bool IsNameInside ( const char* name ) {
	if (( *name == '/' ) || ( *name == '\\' )) return false;
	// Refuses names that begin with a drive letter, such as "C:".
	if ( isalpha (( unsigned char )name [ 0 ]) && ( name [ 1 ] == ':' )) return false;
	for ( const char* component = name; *component; ) {
		size_t length = strcspn ( component, "/" );
		if ( length == 0 ) return false;
		if ((( length == 1 ) && ( component [ 0 ] == '.' )) || (( length == 2 ) && ( strncmp ( component, "..", 2 ) == 0 ))) return false;
		component += length;
		// Stepping over the slash lets a trailing one end the loop, so the folder entry "a/"
		// passes while "a//" fails on its empty second component.
		if ( *component ) ++component;
	}
	return true;
}

// The name is a slice of a longer path, not a terminated string, so the lengths are compared
// first. The length counts the '/': "ab/" is 3.
TQZipFileDir* FindChildDir ( TQZipFileDir* dir, const char* name, size_t length ) {
	for ( TQZipFileDir* child = dir->mChildDirs; child; child = child->mNext ) {
		if ( child->mName.size () == length && strncasecmp ( child->mName.c_str (), name, length ) == 0 ) {
			return child;
		}
	}
	return nullptr;
}

} // namespace

//================================================================//
// TQZipArchiveHeader
//================================================================//

int TQZipArchiveHeader::FindAndRead ( FILE* file, uint64_t fileSize, uint64_t* recordAddr ) {
	if ( fileSize < SIZE ) return -1;

	// Windows of 256 bytes walk back from the end, overlapping by 4 bytes so a
	// signature that straddles two windows is still seen; the last record wins.
	uint8_t window [ SCAN_WINDOW ];
	uint64_t windowEnd = fileSize;
	for ( ;; ) {
		// For a file of 1000 bytes the windows are 744 to 1000, then 492 to 748, and so on down to
		// 0.
		uint64_t windowStart = windowEnd > SCAN_WINDOW ? windowEnd - SCAN_WINDOW : 0;
		size_t windowSize = ( size_t )( windowEnd - windowStart );
		if ( !ReadAt ( file, windowStart, window, windowSize )) return -1;

		// Index i is the end of the candidate signature, so the unsigned counter stops at 4 and
		// cannot wrap; a window shorter than 4 bytes is skipped.
		for ( size_t i = windowSize; i >= 4; --i ) {
			uint64_t addr = windowStart + i - 4;
			// A match too near the end to hold a whole record is passed over and the search goes
			// on backwards.
			if (( ReadLE32 ( &window [ i - 4 ]) == SIGNATURE ) && ( addr + SIZE <= fileSize )) {
				uint8_t record [ SIZE ];
				if ( !ReadAt ( file, addr, record, SIZE )) return -1;
				mSignature			= ReadLE32 ( &record [ 0 ]);
				mDiskNumber			= ReadLE16 ( &record [ 4 ]);
				mStartDisk			= ReadLE16 ( &record [ 6 ]);
				mTotalDiskEntries	= ReadLE16 ( &record [ 8 ]);
				mTotalEntries		= ReadLE16 ( &record [ 10 ]);
				mCDSize				= ReadLE32 ( &record [ 12 ]);
				mCDAddr				= ReadLE32 ( &record [ 16 ]);
				mCommentLength		= ReadLE16 ( &record [ 20 ]);
				*recordAddr = addr;
				return 0;
			}
		}
		if ( windowStart == 0 ) return -1;
		windowEnd = windowStart + 4;
	}
}

//================================================================//
// TQZipSharedHeader
//================================================================//

void TQZipSharedHeader::ReadShared ( const uint8_t* fields ) {
	// These 26 bytes have the same layout in both headers but start at different offsets, 6 in a
	// central directory entry and 4 in a local header, so the offsets here are relative to the
	// block.
	mVersionNeeded		= ReadLE16 ( &fields [ 0 ]);
	mFlag				= ReadLE16 ( &fields [ 2 ]);
	mCompression		= ReadLE16 ( &fields [ 4 ]);
	mLastModTime		= ReadLE16 ( &fields [ 6 ]);
	mLastModDate		= ReadLE16 ( &fields [ 8 ]);
	mCrc32				= ReadLE32 ( &fields [ 10 ]);
	mCompressedSize		= ReadLE32 ( &fields [ 14 ]);
	mUncompressedSize	= ReadLE32 ( &fields [ 18 ]);
	mNameLength			= ReadLE16 ( &fields [ 22 ]);
	mExtraFieldLength	= ReadLE16 ( &fields [ 24 ]);
}

//================================================================//
// TQZipEntryHeader
//================================================================//

int TQZipEntryHeader::Read ( FILE* file ) {
	uint8_t record [ SIZE ];
	// Reads from the current position; the caller must have placed the file at the start of an
	// entry.
	if ( fread ( record, 1, SIZE, file ) != SIZE ) return -1;

	mSignature			= ReadLE32 ( &record [ 0 ]);
	mByVersion			= ReadLE16 ( &record [ 4 ]);
	this->ReadShared ( &record [ 6 ]);
	// The shared block started at 6 and is 26 bytes long, so the entry's own fields resume at 32.
	mCommentLength		= ReadLE16 ( &record [ 32 ]);
	mDiskNumber			= ReadLE16 ( &record [ 34 ]);
	mInternalAttributes	= ReadLE16 ( &record [ 36 ]);
	mExternalAttributes	= ReadLE32 ( &record [ 38 ]);
	mFileHeaderAddr		= ReadLE32 ( &record [ 42 ]);

	// The signature is tested after the fields are filled in, so they mean nothing when this
	// returns -1.
	return mSignature == SIGNATURE ? 0 : -1;
}

//================================================================//
// TQZipFileHeader
//================================================================//

int TQZipFileHeader::Read ( FILE* file ) {
	uint8_t record [ SIZE ];
	if ( fread ( record, 1, SIZE, file ) != SIZE ) return -1;

	mSignature			= ReadLE32 ( &record [ 0 ]);
	this->ReadShared ( &record [ 4 ]);

	return mSignature == SIGNATURE ? 0 : -1;
}

//================================================================//
// TQZipFileDir
//================================================================//

TQZipFileDir::~TQZipFileDir () {

	while ( mChildFiles ) {
		TQZipFileEntry* entry = mChildFiles;
		mChildFiles = entry->mNext;
		delete entry;
	}

	// Folders are freed from a work list instead of by recursion. A name can be 65535 bytes long,
	// and "a/a/a/..." of that length nests over 32000 folders, enough nested destructor calls to
	// threaten the stack.
	std::vector < TQZipFileDir* > pending;
	if ( mChildDirs ) pending.push_back ( mChildDirs );
	if ( mNext ) pending.push_back ( mNext );
	mChildDirs = nullptr;
	mNext = nullptr;

	while ( !pending.empty ()) {
		TQZipFileDir* dir = pending.back ();
		pending.pop_back ();
		if ( dir->mChildDirs ) pending.push_back ( dir->mChildDirs );
		if ( dir->mNext ) pending.push_back ( dir->mNext );
		// With both links cleared, the destructor run by the delete frees only that folder's own
		// files and finds no further folders.
		dir->mChildDirs = nullptr;
		dir->mNext = nullptr;
		delete dir;
	}
}

//================================================================//
// TQZipFileArchive
//================================================================//

TQZipFileArchive::~TQZipFileArchive () {
	delete mRoot;
}

// Creates the folders a name passes through as needed: "a/b/c.txt" yields "a/", "b/" inside it,
// and the file "c.txt" there. A rejected name is logged and skipped, and the rest of the archive
// still loads.
void TQZipFileArchive::AddEntry ( const TQZipEntryHeader& header, const char* name ) {

	if ( !IsNameInside ( name )) {
		TQLog::PrintFile ( stderr, "zip archive %s: entry '%s' skipped: its name leaves the archive's folder\n", mFilename.c_str (), name );
		return;
	}

	TQZipFileDir* dir = mRoot;
	for ( size_t length = DirComponentLength ( name ); length; length = DirComponentLength ( name )) {
		// Names differing only in case share one folder, which keeps the spelling seen first.
		TQZipFileDir* child = FindChildDir ( dir, name, length );
		if ( !child ) {
			child = new TQZipFileDir ();
			child->mName.assign ( name, length );
			child->mNext = dir->mChildDirs;
			dir->mChildDirs = child;
		}
		dir = child;
		name += length;
	}

	// Nothing is left of a name that ends in '/', so a folder entry makes folders but no file.
	if ( *name ) {
		TQZipFileEntry* entry = new TQZipFileEntry ();
		entry->mName				= name;
		entry->mFileHeaderAddr		= header.mFileHeaderAddr;
		entry->mCrc32				= header.mCrc32;
		entry->mFlag				= header.mFlag;
		entry->mCompression			= header.mCompression;
		entry->mCompressedSize		= header.mCompressedSize;
		entry->mUncompressedSize	= header.mUncompressedSize;
		// New files go to the front of the list, so when a name occurs twice FindEntry returns the
		// later one.
		entry->mNext = dir->mChildFiles;
		dir->mChildFiles = entry;
	}
}

// Only components that end in '/' are followed: "a/b/" gives folder b, while "a/b" gives folder a,
// which is what FindEntry relies on. An empty path or "/" gives the root. The result belongs to
// the archive and dies with its tree.
TQZipFileDir* TQZipFileArchive::FindDir ( const char* path ) const {
	if ( !path || !mRoot ) return nullptr;
	if ( *path == '/' ) ++path;

	TQZipFileDir* dir = mRoot;
	for ( size_t length = DirComponentLength ( path ); length; length = DirComponentLength ( path )) {
		dir = FindChildDir ( dir, path, length );
		if ( !dir ) return nullptr;
		path += length;
	}
	return dir;
}

TQZipFileEntry* TQZipFileArchive::FindEntry ( const char* path ) const {
	if ( !path ) return nullptr;
	size_t length = strlen ( path );
	// A trailing '/' names a folder, never a file.
	if ( length == 0 || path [ length - 1 ] == '/' ) return nullptr;

	TQZipFileDir* dir = this->FindDir ( path );
	if ( !dir ) return nullptr;

	const char* slash = strrchr ( path, '/' );
	const char* name = slash ? slash + 1 : path;
	for ( TQZipFileEntry* entry = dir->mChildFiles; entry; entry = entry->mNext ) {
		if ( strcasecmp ( entry->mName.c_str (), name ) == 0 ) return entry;
	}
	return nullptr;
}

int TQZipFileArchive::Open ( const char* filename ) {
	if ( !filename ) return -1;

	// The old tree goes before the new file is tried, so a failed Open leaves the archive empty,
	// not on its former contents. Pointers from earlier lookups become invalid here.
	delete mRoot;
	mRoot = nullptr;
	mFilename = filename;

	// A FIFO mounted as an archive is refused, not waited on.
	FILE* file = TQVfsFile::OpenPlainStream ( filename, "rb" );
	if ( !file ) return -1;

	int result = -1;
	if ( fseeko ( file, 0, SEEK_END ) == 0 ) {
		off_t fileSize = ftello ( file );
		if ( fileSize >= 0 ) {
			result = this->ReadDirectory ( file, ( uint64_t )fileSize );
		}
	}
	fclose ( file );

	// ReadDirectory can fail with the tree half built; dropping it makes later lookups return null
	// instead of a partial listing.
	if ( result != 0 ) {
		delete mRoot;
		mRoot = nullptr;
	}
	return result;
}

int TQZipFileArchive::ReadDirectory ( FILE* file, uint64_t fileSize ) {
	const char* filename = mFilename.c_str ();

	TQZipArchiveHeader archiveHeader;
	uint64_t recordAddr = 0;
	if ( archiveHeader.FindAndRead ( file, fileSize, &recordAddr ) != 0 ) {
		ReportArchive ( filename, "no end of central directory record" );
		return -1;
	}

	if (( archiveHeader.mDiskNumber != 0 ) || ( archiveHeader.mStartDisk != 0 ) || ( archiveHeader.mTotalDiskEntries != archiveHeader.mTotalEntries )) {
		ReportArchive ( filename, "archives spanning several disks are not supported" );
		return -1;
	}

	// A field with all bits set says that the real value is in a Zip64 record. An archive with
	// exactly 65535 entries is therefore refused too.
	bool zip64 = ( archiveHeader.mTotalEntries == 0xFFFF ) || ( archiveHeader.mCDSize == 0xFFFFFFFF ) || ( archiveHeader.mCDAddr == 0xFFFFFFFF );
	uint8_t locator [ 4 ];
	// A Zip64 locator sits directly before the end record, so it is looked for even when no field
	// is at its limit. The address test keeps the subtraction from wrapping below zero.
	if ( !zip64 && ( recordAddr >= ZIP64_LOCATOR_SIZE ) && ReadAt ( file, recordAddr - ZIP64_LOCATOR_SIZE, locator, sizeof ( locator ))) {
		zip64 = ReadLE32 ( locator ) == ZIP64_LOCATOR_SIGNATURE;
	}
	if ( zip64 ) {
		ReportArchive ( filename, "Zip64 archives are not supported" );
		return -1;
	}

	// Added in 64 bits, since two 32-bit values can wrap: 0xFFFFFFF0 plus 0x20 would become 0x10
	// and pass the test.
	uint64_t directoryEnd = ( uint64_t )archiveHeader.mCDAddr + archiveHeader.mCDSize;
	if ( directoryEnd > recordAddr ) {
		ReportArchive ( filename, "central directory lies outside the file" );
		return -1;
	}
	// The searches above moved the file position, and the entries are read in sequence from here.
	if ( fseeko ( file, ( off_t )archiveHeader.mCDAddr, SEEK_SET ) != 0 ) return -1;

	// Entry data must lie before the central directory; the check on local header addresses below
	// uses this limit.
	mDataEnd = archiveHeader.mCDAddr;
	mRoot = new TQZipFileDir ();

	// The cursor tracks where the next entry starts, so each one can be held against directoryEnd
	// before its bytes are used.
	uint64_t cursor = archiveHeader.mCDAddr;
	std::string name;
	for ( uint32_t i = 0; i < archiveHeader.mTotalEntries; ++i ) {

		TQZipEntryHeader entryHeader;
		if (( cursor + TQZipEntryHeader::SIZE > directoryEnd ) || ( entryHeader.Read ( file ) != 0 )) {
			ReportArchive ( filename, "central directory is truncated or corrupt" );
			return -1;
		}

		uint32_t trailer = ( uint32_t )entryHeader.mExtraFieldLength + entryHeader.mCommentLength;
		// With a 46-byte fixed part, a 5-byte name and no extra field or comment, the cursor moves
		// on by 51.
		cursor += TQZipEntryHeader::SIZE + entryHeader.mNameLength + trailer;
		if ( cursor > directoryEnd ) {
			ReportArchive ( filename, "central directory is truncated or corrupt" );
			return -1;
		}

		name.assign ( entryHeader.mNameLength, '\0' );
		if ( entryHeader.mNameLength && ( fread ( &name [ 0 ], 1, entryHeader.mNameLength, file ) != entryHeader.mNameLength )) return -1;
		// Skips the extra field and comment, leaving the file at the next entry, in step with the
		// cursor.
		if ( fseeko ( file, ( off_t )trailer, SEEK_CUR ) != 0 ) return -1;

		if (( entryHeader.mCompressedSize == 0xFFFFFFFF ) || ( entryHeader.mUncompressedSize == 0xFFFFFFFF ) || ( entryHeader.mFileHeaderAddr == 0xFFFFFFFF )) {
			ReportArchive ( filename, "Zip64 archives are not supported" );
			return -1;
		}
		// The whole fixed part of the local header has to fit before the central directory, not
		// just its first byte.
		if (( uint64_t )entryHeader.mFileHeaderAddr + TQZipFileHeader::SIZE > mDataEnd ) {
			ReportArchive ( filename, "an entry's local header lies outside the archive data" );
			return -1;
		}

		this->AddEntry ( entryHeader, name.c_str ());
	}
	return 0;
}
