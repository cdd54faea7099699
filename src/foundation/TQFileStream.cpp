// TQFileStream: opening by mode and moving bytes through the tq_ file calls.
#include "foundation/TQFileStream.h"

#include "foundation/TQVfsFile.h"
#include "foundation/tq_vfs.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstring>

TQFileStream::~TQFileStream () {
	this->Close ();
}

bool TQFileStream::Close () {
	errno = 0;
	bool closed = this->mFile && ( tq_fclose ( this->mFile ) == 0 );
	if ( this->mFile && !closed ) this->RecordWriteError ();
	closed = closed && ( this->mWriteError == 0 );
	this->mFile = nullptr;
	this->mLength = 0;
	this->mCaps = 0;
	this->mLengthIsExact = false;
	return closed;
}

bool TQFileStream::Flush () {
	errno = 0;
	if ( this->mFile && ( tq_fflush ( this->mFile ) != 0 )) this->RecordWriteError ();
	return this->mWriteError == 0;
}

uint32_t TQFileStream::GetCaps () {
	return this->mFile ? this->mCaps : 0;
}

uint32_t TQFileStream::GetCursor () {
	return ( uint32_t )tq_ftell ( this->mFile );
}

uint32_t TQFileStream::GetLength () {
	return this->mLength;
}

bool TQFileStream::Open ( const char* path, uint32_t mode ) {
	this->Close ();
	this->mWriteError = 0;
	this->mOpenFailure.clear ();
	if ( !path || !path [ 0 ]) {
		this->mOpenFailure = "no file was named";
		return false;
	}

	TQFileStat fileStat;
	tq_stat ( path, &fileStat );
	// The C library opens a directory for reading without complaint; a stream over one reads nothing.
	if ( fileStat.mExists && fileStat.mIsDir ) {
		this->mOpenFailure = "it is a folder";
		return false;
	}
	bool exists = fileStat.mExists != 0;

	if (( mode == READ_WRITE_AFFIRM ) && !exists ) {
		mode = READ_WRITE_NEW;
	}

	const char* openMode;
	uint32_t caps = CAN_READ | CAN_WRITE | CAN_SEEK;
	switch ( mode ) {
		case APPEND:			openMode = "a+";	break;
		case READ:				openMode = "rb";	caps = CAN_READ | CAN_SEEK;		break;
		case READ_WRITE:
		case READ_WRITE_AFFIRM:	openMode = "rb+";	break;
		case READ_WRITE_NEW:	openMode = "wb+";	break;
		case WRITE:				openMode = "rb+";	caps = CAN_WRITE | CAN_SEEK;	break;
		default:
			this->mOpenFailure = "the mode is none a file opens in";
			return false;
	}

	if ( mode == READ_WRITE_NEW ) {
		STLString absolutePath = TQVfsFileSystem::Get ().GetAbsoluteFilePath ( path );
		if ( tq_affirm_path ( TQVfsFileSystem::TruncateFilename ( absolutePath.c_str ()).c_str ()) != 0 ) {
			this->mOpenFailure = "its folder could not be made";
			return false;
		}
	}

	TQVfsFile* file = new TQVfsFile ();
	if ( file->Open ( path, openMode, &this->mOpenFailure ) != 0 ) {
		if ( !exists && ( openMode [ 0 ] == 'r' )) this->mOpenFailure.clear ();
		delete file;
		return false;
	}
	// The size is the opened file's own, so it is the file that is read.
	if ( file->GetSize () > UINT32_MAX ) {
		this->mOpenFailure.write ( "it is %" PRIu64 " bytes, more than a stream can hold", file->GetSize ());
		delete file;
		return false;
	}
	this->mFile = file;
	this->mLength = ( mode != READ_WRITE_NEW ) ? ( uint32_t )file->GetSize () : 0;
	this->mCaps = caps;
	this->mLengthIsExact = ( mode != READ_WRITE_NEW ) && file->IsSizeExact ();
	return true;
}

bool TQFileStream::OpenRead ( const char* path ) {
	return this->Open ( path, READ );
}

bool TQFileStream::IsAtEnd () {
	if ( !this->mFile ) return true;
	if ( !this->mLengthIsExact && !this->mFile->IsArchiveEntry ()) return this->mFile->HasReadToEnd ();
	return TQStream::IsAtEnd ();
}

bool TQFileStream::LoadWhole ( const char* path, TQLeanArray < unsigned char >& bytes, STLString* failure ) {
	TQFileStream file;
	if ( !file.OpenWhole ( path )) {
		if ( failure ) *failure = file.GetOpenFailure ();
		return false;
	}
	return file.ReadWhole ( bytes, failure );
}

bool TQFileStream::OpenWhole ( const char* path ) {
	if ( !this->OpenRead ( path )) return false;
	if ( this->mFile->IsRegular ()) return true;
	this->Close ();
	this->mOpenFailure = "it is not a regular file, so it has no whole to load";
	return false;
}

bool TQFileStream::OpenWrite ( const char* path ) {
	return this->Open ( path, READ_WRITE_NEW );
}

void TQFileStream::RecordWriteError () {
	if ( this->mWriteError == 0 ) this->mWriteError = errno ? errno : EIO;
}

// The C library reads a file opened "rb+" whatever the mode asked for, so the
// capabilities decide.
uint32_t TQFileStream::ReadBytes ( void* buffer, uint32_t size ) {
	if ( !( this->mCaps & CAN_READ )) return 0;
	return ( uint32_t )tq_fread ( buffer, 1, size, this->mFile );
}

int TQFileStream::SetCursor ( uint32_t position ) {
	return tq_fseek ( this->mFile, ( long )position, SEEK_SET );
}

uint32_t TQFileStream::WriteBytes ( const void* buffer, uint32_t size ) {
	if ( !( this->mCaps & CAN_WRITE )) return 0;
	errno = 0;
	uint32_t written = ( uint32_t )tq_fwrite ( buffer, 1, size, this->mFile );
	if ( written < size ) this->RecordWriteError ();
	long cursor = tq_ftell ( this->mFile );
	if (( cursor > 0 ) && (( uint32_t )cursor > this->mLength )) this->mLength = ( uint32_t )cursor;
	return written;
}

// Only a file of the disk is given its storage at once: an entry's claim is
// a header's, which may be anything, so its storage doubles as its bytes
// arrive, and a file of the kernel's has no length to go by at all.
bool TQFileStream::ReadWhole ( TQLeanArray < unsigned char >& bytes, STLString* failure ) {
	static const uint32_t FIRST_BLOCK = 64 * 1024;
	static const uint32_t MOST_BYTES = UNKNOWN_SIZE - 1;

	if ( !this->mFile || !( this->mCaps & CAN_READ )) {
		if ( failure ) *failure = "it is not open for reading";
		return false;
	}
	uint32_t claimed = this->mLength - std::min ( this->mLength, this->GetCursor ());
	bool toTheEnd = !this->mLengthIsExact && !this->mFile->IsArchiveEntry ();
	uint32_t limit = toTheEnd ? MOST_BYTES : claimed;
	uint32_t first = this->mLengthIsExact ? claimed : toTheEnd ? std::max ( claimed, FIRST_BLOCK ) : std::min ( claimed, FIRST_BLOCK );

	TQLeanArray < unsigned char > read;
	if ( !read.TryAllocate ( first )) {
		if ( failure ) failure->write ( "the memory for its %u bytes could not be had", first );
		return false;
	}
	uint32_t count = 0;
	for ( ;; ) {
		if (( count == read.Size ()) && ( count < limit )) {
			uint64_t doubled = ( uint64_t )count * 2;
			uint32_t grown = ( uint32_t )std::min < uint64_t >( limit, std::max < uint64_t >( doubled, FIRST_BLOCK ));
			if ( !read.TryReallocate ( grown )) {
				if ( failure ) failure->write ( "the memory for more than its first %u bytes could not be had", count );
				return false;
			}
		}
		if ( count == read.Size ()) break;
		errno = 0;
		count += ( uint32_t )this->mFile->Read ( read.Data () + count, 1, read.Size () - count );
		if ( count < read.Size ()) break;
	}
	if ( this->mFile->HasReadError ()) {
		char reason [ 256 ];
		if ( failure ) failure->write ( "a read failed after %u bytes: %s", count, strerror_r ( errno ? errno : EIO, reason, sizeof ( reason )));
		return false;
	}
	unsigned char probe;
	if ( toTheEnd && ( count == limit ) && ( this->mFile->Read ( &probe, 1, 1 ) == 1 )) {
		if ( failure ) failure->write ( "it holds more than the %u bytes a stream can count", limit );
		return false;
	}
	if ( !toTheEnd && ( count < claimed )) {
		if ( failure ) failure->write ( "%u of the %u bytes it claims arrived", count, claimed );
		return false;
	}
	// A page asked for a few bytes is given back; a copy of a kernel file's
	// bytes costs little, and when even that cannot be had the page stays.
	if (( read.Size () - count > FIRST_BLOCK ) || (( uint64_t )count * 2 < read.Size ())) {
		read.TryReallocate ( count );
	}
	read.Truncate ( count );
	bytes = std::move ( read );
	return true;
}
