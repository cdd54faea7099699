// TQAtomicFileWriter: the temporary's making, its flush to the disk, its
// naming and its rename, and the sweep of siblings killed writers left.
#include "foundation/TQAtomicFileWriter.h"

#include "foundation/TQFileSys.h"
#include "foundation/tq_vfs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <random>

namespace {

// "." + name + "." + MARK + RANDOM_DIGITS lower-case hex digits + ".tmp".
// The mark is the engine's own, so that a sweep never takes a player's
// file of a name alike for a sibling a killed writer left.
const char MARK [] = "vexo~";
const size_t MARK_LENGTH = sizeof ( MARK ) - 1;
const size_t RANDOM_DIGITS = 12;
const size_t SIBLING_EXTRA = 1 + 1 + MARK_LENGTH + RANDOM_DIGITS + 4;
// A name taken that many times in a row means something else is wrong.
const int SIBLING_TRIES = 64;

std::atomic < bool > sUseUnnamed { true };

// The part of a sibling's name before its random digits: "." + as much of
// the target's name as fits + "." + the mark.
STLString SiblingStem ( const STLString& fileName ) {
	size_t keep = fileName.size ();
	if ( keep > NAME_MAX - SIBLING_EXTRA ) {
		keep = NAME_MAX - SIBLING_EXTRA;
		// A cut inside a UTF-8 sequence would leave a name no listing shows right.
		while (( keep > 0 ) && ((( unsigned char )fileName [ keep ] & 0xC0 ) == 0x80 )) --keep;
	}
	return "." + STLString ( fileName.data (), keep ) + "." + MARK;
}

bool IsSiblingOf ( const char* name, const STLString& stem ) {
	size_t length = strlen ( name );
	if (( length != stem.size () + RANDOM_DIGITS + 4 ) || ( stem.compare ( 0, stem.size (), name, stem.size ()) != 0 )) return false;
	// As MakeSiblingName writes them: lower case only.
	for ( size_t i = 0; i < RANDOM_DIGITS; ++i ) {
		char digit = name [ stem.size () + i ];
		if ( !(( digit >= '0' && digit <= '9' ) || ( digit >= 'a' && digit <= 'f' ))) return false;
	}
	return strcmp ( name + stem.size () + RANDOM_DIGITS, ".tmp" ) == 0;
}

bool IsSameFile ( const struct stat& a, const struct stat& b ) {
	return ( a.st_dev == b.st_dev ) && ( a.st_ino == b.st_ino );
}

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

// The sibling goes while its lock is held, so no sweep takes it for stale.
void TQAtomicFileWriter::Abandon () {
	if ( !this->mSibling.empty ()) {
		unlink ( this->mSibling.c_str ());
		this->mSibling.clear ();
	}
	if ( this->mFile ) {
		fclose ( this->mFile );
		this->mFile = nullptr;
	}
}

bool TQAtomicFileWriter::Commit () {
	if ( !this->mFile ) {
		if ( this->mReport.mFailure.empty ()) this->Fail ( "nothing was open", EBADF );
		return false;
	}
	if ( this->mReport.mFailure.empty () && ( fflush ( this->mFile ) != 0 )) {
		this->Fail ( "the write failed", errno );
	}
	if ( this->mReport.mFailure.empty () && ( this->mKind != DEVICE ) && ( fsync ( fileno ( this->mFile )) != 0 )) {
		this->Fail ( "the flush to the disk failed", errno );
	}
	if ( this->mReport.mFailure.empty () && ( this->mKind == UNNAMED )) {
		this->NameUnnamed ();
	}
	// The temporary keeps its lock until it has its final name.
	if ( this->mReport.mFailure.empty () && !this->mSibling.empty ()) {
		if ( rename ( this->mSibling.c_str (), this->mTarget.c_str ()) != 0 ) {
			this->Fail ( "the new file could not replace the old one", errno );
		}
		else {
			this->mSibling.clear ();
			SyncFolder ( TQFileSys::TruncateFilename ( this->mTarget.c_str ()));
		}
	}
	if ( !this->mReport.mFailure.empty ()) {
		this->Abandon ();
		return false;
	}
	int closed = fclose ( this->mFile );
	this->mFile = nullptr;
	if ( closed != 0 ) {
		this->Fail ( "the write failed", errno );
		return false;
	}
	return true;
}

void TQAtomicFileWriter::Fail ( const char* what, int error ) {
	char buffer [ 256 ];
	this->FailWith (( STLString ( what ) + ": " + strerror_r ( error, buffer, sizeof ( buffer ))).c_str ());
}

void TQAtomicFileWriter::FailWith ( const char* reason ) {
	if ( this->mReport.mFailure.empty ()) this->mReport.mFailure = reason;
}

bool TQAtomicFileWriter::Flush () {
	if ( this->mFile && this->mReport.mFailure.empty () && ( fflush ( this->mFile ) != 0 )) {
		this->Fail ( "the write failed", errno );
	}
	return this->mReport.mFailure.empty ();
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
	char digits [ RANDOM_DIGITS + 1 ];
	snprintf ( digits, sizeof ( digits ), "%012llx", ( unsigned long long )( NextRandom () & 0xFFFFFFFFFFFFull ));
	return SiblingStem ( fileName ) + digits + ".tmp";
}

// An unnamed temporary cannot be renamed: it is linked under a sibling's
// name first, which the rename then moves over the target.
bool TQAtomicFileWriter::NameUnnamed () {
	STLString folder = TQFileSys::TruncateFilename ( this->mTarget.c_str ());
	STLString fileName = this->mTarget.substr ( folder.size ());
	int handle = fileno ( this->mFile );
	char procPath [ 64 ];
	snprintf ( procPath, sizeof ( procPath ), "/proc/self/fd/%d", handle );
	int error = EEXIST;
	for ( int i = 0; ( error == EEXIST ) && ( i < SIBLING_TRIES ); ++i ) {
		STLString sibling = folder + MakeSiblingName ( fileName );
		int linked = linkat ( AT_FDCWD, procPath, AT_FDCWD, sibling.c_str (), AT_SYMLINK_FOLLOW );
		// Without /proc, only a process allowed to look up any file may link one by its descriptor.
		if (( linked != 0 ) && ( errno == ENOENT )) linked = linkat ( handle, "", AT_FDCWD, sibling.c_str (), AT_EMPTY_PATH );
		error = ( linked == 0 ) ? 0 : errno;
		if ( linked == 0 ) this->mSibling = sibling;
	}
	if ( error ) this->Fail ( "the new file could not be named", error );
	return error == 0;
}

bool TQAtomicFileWriter::Open ( const char* path ) {
	this->Abandon ();
	this->mReport = TQFileWriteReport ();
	this->mTarget.clear ();
	this->mLength = 0;
	this->mKind = DEVICE;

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

	// The rename goes where a link points, which a write through the link
	// would reach; a link to a file not there yet is kept too.
	this->mTarget = TQFileSys::ResolvePath ( absolutePath.c_str ());

	// Opening the target for writing, without waiting and without changing
	// it, says at once what stands there and whether the game may write it.
	STLString reason;
	struct stat targetStat;
	int targetHandle = TQVfsFile::OpenPlain ( this->mTarget.c_str (), O_WRONLY, &reason, &targetStat );
	int error = ( targetHandle < 0 ) ? errno : 0;
	if (( targetHandle < 0 ) && ( error != ENOENT )) {
		if (( error == EACCES ) || ( error == EPERM )) {
			this->FailWith ( "the file is read-only for this game" );
		}
		else {
			this->FailWith (( "the file could not be opened: " + reason ).c_str ());
		}
		return false;
	}
	if (( targetHandle >= 0 ) && !S_ISREG ( targetStat.st_mode )) {
		this->mFile = fdopen ( targetHandle, "wb" );
		if ( !this->mFile ) {
			this->Fail ( "the file could not be opened", errno );
			close ( targetHandle );
		}
		return this->mFile != nullptr;
	}
	// A player who took every write bit off a save meant it to stay, and the
	// mode says so even to a process whose rights would let it write.
	if (( targetHandle >= 0 ) && !( targetStat.st_mode & 0222 )) {
		close ( targetHandle );
		this->FailWith ( "the file is read-only" );
		return false;
	}
	bool opened = this->OpenTemporary ( targetHandle, ( targetHandle >= 0 ) ? &targetStat : nullptr );
	if ( !this->mFile && ( targetHandle >= 0 )) close ( targetHandle );
	return opened;
}

// O_EXCL makes the sibling a file of its own: never the target, never any
// file that was there before, so never a source being copied. Its lock says
// to every sweep that a writer still lives; a sweep that took it between the
// making and the lock leaves a name that is no longer this file, and the
// next name is tried.
int TQAtomicFileWriter::OpenNamedSibling ( const STLString& folder, const STLString& fileName ) {
	int error = EEXIST;
	for ( int i = 0; ( error == EEXIST ) && ( i < SIBLING_TRIES ); ++i ) {
		STLString sibling = folder + MakeSiblingName ( fileName );
		int handle = open ( sibling.c_str (), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666 );
		if ( handle < 0 ) {
			error = errno;
			continue;
		}
		struct stat opened, named;
		if (( flock ( handle, LOCK_EX ) == 0 ) && ( fstat ( handle, &opened ) == 0 ) && ( lstat ( sibling.c_str (), &named ) == 0 ) && IsSameFile ( opened, named )) {
			this->mSibling = sibling;
			return handle;
		}
		close ( handle );
		error = EEXIST;
	}
	errno = error;
	return -1;
}

// The target's own handle stays open until a temporary exists, for the
// write in place where the folder refuses one.
bool TQAtomicFileWriter::OpenTemporary ( int targetHandle, const struct stat* targetStat ) {
	STLString folder = TQFileSys::TruncateFilename ( this->mTarget.c_str ());
	STLString fileName = this->mTarget.substr ( folder.size ());
	SweepStaleSiblings ( folder, fileName );

	int handle = -1;
	int error = EOPNOTSUPP;
	if ( sUseUnnamed ) {
		handle = open ( folder.empty () ? "/" : folder.c_str (), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666 );
		error = ( handle < 0 ) ? errno : 0;
		if ( handle >= 0 ) {
			this->mKind = UNNAMED;
			flock ( handle, LOCK_EX );
		}
	}
	// A file system without unnamed files answers one of these.
	if (( handle < 0 ) && (( error == EOPNOTSUPP ) || ( error == EISDIR ) || ( error == EINVAL ))) {
		handle = this->OpenNamedSibling ( folder, fileName );
		error = ( handle < 0 ) ? errno : 0;
		if ( handle >= 0 ) this->mKind = NAMED_SIBLING;
	}
	if (( handle < 0 ) && (( error == EACCES ) || ( error == EPERM )) && ( targetHandle >= 0 )) {
		if ( ftruncate ( targetHandle, 0 ) != 0 ) {
			this->Fail ( "the file could not be written in place", errno );
			return false;
		}
		handle = targetHandle;
		this->mKind = IN_PLACE;
		this->mReport.mInPlace = true;
	}
	if ( handle < 0 ) {
		this->Fail ( "the temporary file could not be made", error );
		return false;
	}
	// A save keeps the owner, the group and the permissions of the file it
	// replaces, as far as the process may give them: a game run by another
	// user (root) must not take a player's save from the player. The owner
	// goes first, as a change of owner clears the set-id bits.
	if ( targetStat && ( this->mKind != IN_PLACE )) {
		if ( fchown ( handle, targetStat->st_uid, targetStat->st_gid ) != 0 ) {
			fchown ( handle, ( uid_t )-1, targetStat->st_gid );
		}
		fchmod ( handle, targetStat->st_mode & 07777 );
	}
	this->mFile = fdopen ( handle, "wb" );
	if ( !this->mFile ) {
		int failure = errno;
		if ( handle != targetHandle ) close ( handle );
		this->Abandon ();
		this->Fail ( "the temporary file could not be made", failure );
		return false;
	}
	if ( targetHandle >= 0 && ( handle != targetHandle )) close ( targetHandle );
	return true;
}

void TQAtomicFileWriter::SetUnnamedTemporaries ( bool use ) {
	sUseUnnamed = use;
}

// A sibling whose lock can be taken has no writer left: it was killed
// before its rename. Each is checked to be the very file locked before it
// goes, so a sibling made anew under the same name is never removed.
void TQAtomicFileWriter::SweepStaleSiblings ( const STLString& folder, const STLString& fileName ) {
	STLString stem = SiblingStem ( fileName );
	DIR* dir = opendir ( folder.empty () ? "/" : folder.c_str ());
	if ( !dir ) return;
	while ( struct dirent* entry = readdir ( dir )) {
		if ( !IsSiblingOf ( entry->d_name, stem )) continue;
		STLString sibling = folder + entry->d_name;
		int handle = open ( sibling.c_str (), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC );
		if ( handle < 0 ) continue;
		struct stat opened, named;
		// A second link is a name someone gave the file on purpose.
		if (( flock ( handle, LOCK_EX | LOCK_NB ) == 0 ) && ( fstat ( handle, &opened ) == 0 ) && S_ISREG ( opened.st_mode )
			&& ( opened.st_nlink == 1 ) && ( lstat ( sibling.c_str (), &named ) == 0 ) && IsSameFile ( opened, named )) {
			unlink ( sibling.c_str ());
		}
		close ( handle );
	}
	closedir ( dir );
}

uint32_t TQAtomicFileWriter::WriteBytes ( const void* buffer, uint32_t size ) {
	if ( !this->mFile || !this->mReport.mFailure.empty () || ( size == 0 )) return 0;
	uint32_t written = ( uint32_t )fwrite ( buffer, 1, size, this->mFile );
	this->mLength += written;
	if ( written < size ) {
		this->Fail ( "the write failed", errno ? errno : EIO );
	}
	return written;
}
