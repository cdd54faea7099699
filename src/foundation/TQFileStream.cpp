// TQFileStream: opening by mode and moving bytes through the tq_ file calls.
#include "foundation/TQFileStream.h"

#include "foundation/tq_vfs.h"

#include <cerrno>
#include <cinttypes>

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
	return true;
}

bool TQFileStream::OpenRead ( const char* path ) {
	return this->Open ( path, READ );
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
