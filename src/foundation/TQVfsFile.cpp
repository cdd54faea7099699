// TQVfsFile: plain files through the C library, archive entries through TQZipStream.
#include "foundation/TQVfsFile.h"

#include "foundation/TQVfsFileSystem.h"
#include "foundation/TQZipStream.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

// Opens, reads and writes files through one interface, whether they lie on disk or, for reading,
// inside a mounted archive. Open makes the path absolute, looks for a mount covering it and sets
// either mZipStream or mFile, never both; mIsArchive then steers Read, Seek and Tell. Plain files
// go through OpenPlainStream to OpenPlain, which opens without waiting and judges the file's kind
// from the descriptor. When an open is refused, the reason is put into the caller's string if one
// was given.
const char* const PEER_REFUSAL = "it is a FIFO or a socket, which no file load or save waits on";

void SetFailure ( STLString* failure, const char* reason ) {
	if ( failure ) *failure = reason;
}

void SetError ( STLString* failure, int error ) {
	char buffer [ 256 ];
	// The GNU strerror_r returns the address of the text, which need not be the buffer, so its
	// result is used.
	SetFailure ( failure, strerror_r ( error, buffer, sizeof ( buffer )));
}

// The file systems whose files the kernel makes as they are read, so that
// their status gives no size of the content.
bool IsKernelFileSystem ( int handle ) {
	struct statfs fileSystem;
	// If the file system cannot be queried, the file is treated as an ordinary one.
	if ( fstatfs ( handle, &fileSystem ) != 0 ) return false;
	switch (( unsigned long )fileSystem.f_type ) {
		case PROC_SUPER_MAGIC:
		case SYSFS_MAGIC:
		case DEBUGFS_MAGIC:
		case TRACEFS_MAGIC:
		case SECURITYFS_MAGIC:
		case CGROUP_SUPER_MAGIC:
		case CGROUP2_SUPER_MAGIC:
			return true;
	}
	return false;
}

// fopen's modes as open(2)'s flags; -1 for a mode fopen would refuse.
int FlagsOfMode ( const char* mode ) {
	int flags;
	switch ( mode [ 0 ]) {
		case 'r':	flags = 0;						break;
		case 'w':	flags = O_CREAT | O_TRUNC;		break;
		case 'a':	flags = O_CREAT | O_APPEND;		break;
		default:	return -1;
	}
	// The '+' may stand anywhere in the mode: "w+b" and "wb+" both give O_CREAT, O_TRUNC and
	// O_RDWR. A 'b' changes nothing.
	bool update = strchr ( mode, '+' ) != nullptr;
	flags |= update ? O_RDWR : (( mode [ 0 ] == 'r' ) ? O_RDONLY : O_WRONLY );
	if ( strchr ( mode, 'x' )) flags |= O_EXCL;
	return flags;
}

} // namespace

TQVfsFile::~TQVfsFile () {
	this->Close ();
}

// The result is fclose's, which is where a failure to write out buffered data can show; with no
// plain file open it is 0.
int TQVfsFile::Close () {
	int result = 0;
	if ( this->mFile ) {
		result = fclose ( this->mFile );
		this->mFile = nullptr;
	}
	delete this->mZipStream;
	this->mZipStream = nullptr;
	this->mIsArchive = false;
	this->mIsRegular = false;
	this->mIsSizeExact = false;
	this->mSize = 0;
	return result;
}

int TQVfsFile::Flush () {
	return this->mFile ? fflush ( this->mFile ) : 0;
}

int TQVfsFile::Open ( const char* path, const char* mode, STLString* failure ) {
	this->Close ();
	if ( !path || !mode ) {
		SetError ( failure, EINVAL );
		return -1;
	}

	TQVfsFileSystem& fileSystem = TQVfsFileSystem::Get ();
	STLString absolutePath = fileSystem.GetAbsoluteFilePath ( path );

	TQVirtualPath mount = fileSystem.FindBestVirtualPath ( absolutePath.c_str ());
	if ( mount.mArchive ) {
		// "r+" would promise writes an archive cannot take.
		if (( mode [ 0 ] != 'r' ) || strchr ( mode, '+' )) {
			SetError ( failure, EROFS );
			return -1;
		}
		STLString localPath;
		if ( TQVfsFileSystem::GetLocalPath ( mount, absolutePath.c_str (), localPath )) {
			this->mZipStream = TQZipStream::Open ( mount.mArchive, localPath.c_str ());
		}
		// A folder missing from the archive and a missing entry both end here, because either way
		// mZipStream is still null.
		if ( !this->mZipStream ) {
			SetError ( failure, ENOENT );
			return -1;
		}
		this->mIsArchive = true;
		this->mIsRegular = true;
		this->mSize = this->mZipStream->GetLength ();
		return 0;
	}

	struct stat fileStat;
	this->mFile = OpenPlainStream ( absolutePath.c_str (), mode, failure, &fileStat );
	if ( !this->mFile ) return -1;
	this->mIsRegular = S_ISREG ( fileStat.st_mode );
	this->mSize = this->mIsRegular ? ( uint64_t )fileStat.st_size : 0;
	// The order matters for cost: the file system is queried just for regular files that report a
	// size above 0. Size 0 is not trusted as exact.
	this->mIsSizeExact = this->mIsRegular && ( this->mSize > 0 ) && !IsKernelFileSystem ( fileno ( this->mFile ));
	return 0;
}

// O_NONBLOCK keeps the open of a FIFO from waiting for its other end; the
// file's kind is then read from what was opened, so nothing can be swapped
// in between a look and the open.
int TQVfsFile::OpenPlain ( const char* path, int flags, STLString* failure, struct stat* fileStat ) {
	// The permissions apply when O_CREAT makes the file, and the process's umask reduces them.
	// O_CLOEXEC keeps the descriptor from passing to programs the process starts.
	int handle = open ( path, flags | O_NONBLOCK | O_CLOEXEC, 0666 );
	if ( handle < 0 ) {
		// Kept aside because the calls below may overwrite errno, which the caller is promised.
		int error = errno;
		// A FIFO without a reader, or a socket, answers a write open so.
		struct stat pathStat;
		// ENXIO has other causes too, such as a device node without a device, so the kind is
		// looked up. This lookup merely picks the wording, as the open has already failed.
		if (( error == ENXIO ) && ( stat ( path, &pathStat ) == 0 ) && ( S_ISFIFO ( pathStat.st_mode ) || S_ISSOCK ( pathStat.st_mode ))) {
			SetFailure ( failure, PEER_REFUSAL );
		}
		else {
			SetError ( failure, error );
		}
		errno = error;
		return -1;
	}
	struct stat openedStat;
	int error = ( fstat ( handle, &openedStat ) == 0 ) ? 0 : errno;
	// Opening a FIFO for reading succeeds at once with O_NONBLOCK, so it has to be refused here;
	// ENXIO matches what the failed write open gives.
	if ( !error && ( S_ISFIFO ( openedStat.st_mode ) || S_ISSOCK ( openedStat.st_mode ))) {
		close ( handle );
		SetFailure ( failure, PEER_REFUSAL );
		errno = ENXIO;
		return -1;
	}
	// A folder can be opened for reading without an error, so it is turned into one here.
	if ( !error && S_ISDIR ( openedStat.st_mode )) error = EISDIR;
	// Removes just the one flag, so that later reads and writes block as usual while others, such
	// as O_APPEND, stay set.
	if ( !error && ( fcntl ( handle, F_SETFL, fcntl ( handle, F_GETFL ) & ~O_NONBLOCK ) != 0 )) error = errno;
	if ( error ) {
		close ( handle );
		SetError ( failure, error );
		errno = error;
		return -1;
	}
	if ( fileStat ) *fileStat = openedStat;
	return handle;
}

FILE* TQVfsFile::OpenPlainStream ( const char* path, const char* mode, STLString* failure, struct stat* fileStat ) {
	int flags = FlagsOfMode ( mode );
	if ( flags < 0 ) {
		SetError ( failure, EINVAL );
		return nullptr;
	}
	int handle = OpenPlain ( path, flags, failure, fileStat );
	if ( handle < 0 ) return nullptr;
	// On success the stream owns the descriptor and fclose closes it; on failure it is still ours
	// to close. Truncating and creating were already done by the open, as fdopen does neither.
	FILE* file = fdopen ( handle, mode );
	if ( !file ) {
		SetError ( failure, errno );
		close ( handle );
	}
	return file;
}

size_t TQVfsFile::Read ( void* buffer, size_t size, size_t count ) {
	if ( this->mIsArchive ) {
		if ( size == 0 ) return 0;
		// A product too large for size_t is capped instead of wrapping round to a small request.
		size_t bytes = count > SIZE_MAX / size ? SIZE_MAX : size * count;
		// Dividing drops a partial item: 10 bytes read with an item size of 4 count as 2.
		return this->mZipStream->Read ( buffer, bytes ) / size;
	}
	return this->mFile ? fread ( buffer, size, count, this->mFile ) : 0;
}

int TQVfsFile::Seek ( long offset, int origin ) {
	if ( this->mIsArchive ) return this->mZipStream->Seek ( offset, origin );
	return this->mFile ? fseek ( this->mFile, offset, origin ) : -1;
}

long TQVfsFile::Tell () {
	if ( this->mIsArchive ) return ( long )this->mZipStream->Tell ();
	return this->mFile ? ftell ( this->mFile ) : -1;
}

// An archive entry has no mFile, so writing to one returns 0.
size_t TQVfsFile::Write ( const void* buffer, size_t size, size_t count ) {
	return this->mFile ? fwrite ( buffer, size, count, this->mFile ) : 0;
}
