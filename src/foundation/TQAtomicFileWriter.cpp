// TQAtomicFileWriter: the sibling's making, its flush to the disk and its rename.
#include "foundation/TQAtomicFileWriter.h"

#include "foundation/TQFileSys.h"
#include "foundation/tq_vfs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <random>

namespace {

// "." + name + "." + RANDOM_DIGITS hex digits + ".tmp"
const size_t RANDOM_DIGITS = 12;
const size_t SIBLING_EXTRA = 1 + 1 + RANDOM_DIGITS + 4;
// A name taken that many times in a row means something else is wrong.
const int SIBLING_TRIES = 64;

// Seeded once from the system, then stepped: names differ between threads
// and processes, and a clash is only retried.
uint64_t NextRandom () {
	static std::atomic < uint64_t > state { (( uint64_t )std::random_device ()() << 32 ) ^ std::random_device ()() ^ ( uint64_t )getpid () };
	uint64_t value = state.fetch_add ( 0x9E3779B97F4A7C15ull ) + 0x9E3779B97F4A7C15ull;
	value = ( value ^ ( value >> 30 )) * 0xBF58476D1CE4E5B9ull;
	value = ( value ^ ( value >> 27 )) * 0x94D049BB133111EBull;
	return value ^ ( value >> 31 );
}

// A folder holding the sibling is flushed too, so the rename itself
// survives a power cut; a folder that cannot be opened only loses that.
void SyncFolder ( const STLString& folder ) {
	int handle = open ( folder.empty () ? "/" : folder.c_str (), O_RDONLY | O_DIRECTORY | O_CLOEXEC );
	if ( handle < 0 ) return;
	fsync ( handle );
	close ( handle );
}

} // namespace

//================================================================//
// TQAtomicFileWriter
//================================================================//

TQAtomicFileWriter::~TQAtomicFileWriter () {
	this->Abandon ();
}

void TQAtomicFileWriter::Abandon () {
	if ( this->mFile ) {
		fclose ( this->mFile );
		this->mFile = nullptr;
	}
	if ( !this->mSibling.empty ()) {
		unlink ( this->mSibling.c_str ());
		this->mSibling.clear ();
	}
}

bool TQAtomicFileWriter::Commit () {
	if ( !this->mFile ) {
		if ( this->mFailure.empty ()) this->Fail ( "nothing was open", EBADF );
		return false;
	}
	if ( this->mFailure.empty () && ( fflush ( this->mFile ) != 0 )) {
		this->Fail ( "the write failed", errno );
	}
	// A device or a pipe written in place has nothing to sync.
	if ( this->mFailure.empty () && !this->mSibling.empty () && ( fsync ( fileno ( this->mFile )) != 0 )) {
		this->Fail ( "the flush to the disk failed", errno );
	}
	int closed = fclose ( this->mFile );
	this->mFile = nullptr;
	if ( this->mFailure.empty () && ( closed != 0 )) {
		this->Fail ( "the write failed", errno );
	}
	if ( this->mFailure.empty () && !this->mSibling.empty ()) {
		if ( rename ( this->mSibling.c_str (), this->mTarget.c_str ()) != 0 ) {
			this->Fail ( "the new file could not replace the old one", errno );
		}
		else {
			this->mSibling.clear ();
			SyncFolder ( TQFileSys::TruncateFilename ( this->mTarget.c_str ()));
		}
	}
	if ( !this->mFailure.empty ()) {
		this->Abandon ();
		return false;
	}
	return true;
}

void TQAtomicFileWriter::Fail ( const char* what, int error ) {
	if ( !this->mFailure.empty ()) return;
	char buffer [ 256 ];
	this->mFailure = STLString ( what ) + ": " + strerror_r ( error, buffer, sizeof ( buffer ));
}

bool TQAtomicFileWriter::Flush () {
	if ( this->mFile && this->mFailure.empty () && ( fflush ( this->mFile ) != 0 )) {
		this->Fail ( "the write failed", errno );
	}
	return this->mFailure.empty ();
}

uint32_t TQAtomicFileWriter::GetCaps () {
	return this->mFile ? CAN_WRITE : 0;
}

uint32_t TQAtomicFileWriter::GetCursor () {
	return this->mLength;
}

uint32_t TQAtomicFileWriter::GetLength () {
	return this->mLength;
}

STLString TQAtomicFileWriter::MakeSiblingName ( const STLString& fileName ) {
	size_t keep = fileName.size ();
	if ( keep > NAME_MAX - SIBLING_EXTRA ) {
		keep = NAME_MAX - SIBLING_EXTRA;
		// A cut inside a UTF-8 sequence would leave a name no listing shows right.
		while (( keep > 0 ) && ((( unsigned char )fileName [ keep ] & 0xC0 ) == 0x80 )) --keep;
	}
	char digits [ RANDOM_DIGITS + 1 ];
	snprintf ( digits, sizeof ( digits ), "%012llx", ( unsigned long long )( NextRandom () & 0xFFFFFFFFFFFFull ));
	return "." + STLString ( fileName.data (), keep ) + "." + digits + ".tmp";
}

bool TQAtomicFileWriter::Open ( const char* path ) {
	this->Abandon ();
	this->mFailure.clear ();
	this->mTarget.clear ();
	this->mLength = 0;

	if ( !path || !path [ 0 ]) {
		this->Fail ( "the file could not be opened", ENOENT );
		return false;
	}
	TQVfsFileSystem& fileSystem = TQVfsFileSystem::Get ();
	STLString absolutePath = fileSystem.GetAbsoluteFilePath ( path );
	if ( fileSystem.IsVirtualPath ( absolutePath.c_str ())) {
		this->Fail ( "the file could not be opened", EROFS );
		return false;
	}
	// A name ending in '/' is a folder's, whatever stands there.
	if ( absolutePath.back () == '/' ) {
		this->Fail ( "the file could not be opened", EISDIR );
		return false;
	}
	errno = 0;
	if ( tq_affirm_path ( TQVfsFileSystem::TruncateFilename ( absolutePath.c_str ()).c_str ()) != 0 ) {
		this->Fail ( "its folder could not be made", errno ? errno : ENOENT );
		return false;
	}

	// The rename goes where a link points, which a write through the link would reach.
	this->mTarget = TQFileSys::ResolvePath ( absolutePath.c_str ());
	struct stat targetStat;
	bool exists = stat ( this->mTarget.c_str (), &targetStat ) == 0;
	if ( exists && S_ISDIR ( targetStat.st_mode )) {
		this->Fail ( "the file could not be opened", EISDIR );
		return false;
	}
	if ( exists && !S_ISREG ( targetStat.st_mode )) {
		this->mFile = fopen ( this->mTarget.c_str (), "wb" );
		if ( !this->mFile ) this->Fail ( "the file could not be opened", errno );
		return this->mFile != nullptr;
	}
	return this->OpenSibling ( exists ? ( int )( targetStat.st_mode & 07777 ) : 0, exists );
}

// O_EXCL makes the sibling a file of its own: never the target, never any
// file that was there before, so never a source being copied.
bool TQAtomicFileWriter::OpenSibling ( int mode, bool keepMode ) {
	STLString folder = TQFileSys::TruncateFilename ( this->mTarget.c_str ());
	STLString fileName = this->mTarget.substr ( folder.size ());
	int handle = -1;
	int error = EEXIST;
	for ( int i = 0; ( handle < 0 ) && ( error == EEXIST ) && ( i < SIBLING_TRIES ); ++i ) {
		this->mSibling = folder + MakeSiblingName ( fileName );
		handle = open ( this->mSibling.c_str (), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666 );
		error = handle < 0 ? errno : 0;
	}
	if ( handle < 0 ) {
		this->mSibling.clear ();
		this->Fail ( "the temporary file could not be made", error );
		return false;
	}
	// A save keeps the permissions of the file it replaces.
	if ( keepMode ) {
		fchmod ( handle, ( mode_t )mode );
	}
	this->mFile = fdopen ( handle, "wb" );
	if ( !this->mFile ) {
		int failure = errno;
		close ( handle );
		this->Abandon ();
		this->Fail ( "the temporary file could not be made", failure );
		return false;
	}
	return true;
}

uint32_t TQAtomicFileWriter::WriteBytes ( const void* buffer, uint32_t size ) {
	if ( !this->mFile || !this->mFailure.empty () || ( size == 0 )) return 0;
	uint32_t written = ( uint32_t )fwrite ( buffer, 1, size, this->mFile );
	this->mLength += written;
	if ( written < size ) {
		this->Fail ( "the write failed", errno ? errno : EIO );
	}
	return written;
}
