// TQFileSys: existence checks, copying and deleting through the virtual file system.
#include "foundation/TQFileSys.h"

#include "foundation/TQAtomicFileWriter.h"
#include "foundation/TQFileStream.h"
#include "foundation/tq_vfs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

typedef std::vector < std::pair < STLString, bool >> EntryList;

// As many links in a row as the kernel follows before it gives up.
const int MAX_LINK_HOPS = 40;

// The working directory's entries, read whole before the caller changes the
// directory under the listing. Only names of one path component are kept, so
// a walk that joins them to its folder never leaves that folder.
bool ListWorkingDir ( EntryList& entries ) {
	TQVfsDirectoryItr itr;
	if ( itr.Open () != 0 ) return false;
	while ( itr.ReadEntry ()) {
		STLString name = itr.GetEntryName ();
		size_t slash = name.find ( '/' );
		if ( name.empty () || ( slash == 0 ) || (( slash != STLString::npos ) && ( slash + 1 != name.size ()))) continue;
		entries.push_back ( std::make_pair ( name, itr.IsSubdir ()));
	}
	return true;
}

bool IsSymbolicLink ( const char* path ) {
	STLString absolutePath = TQVfsFileSystem::Get ().GetAbsoluteFilePath ( path );
	while (( absolutePath.size () > 1 ) && ( absolutePath.back () == '/' )) absolutePath.pop_back ();
	struct stat linkStat;
	return ( lstat ( absolutePath.c_str (), &linkStat ) == 0 ) && S_ISLNK ( linkStat.st_mode );
}

// Every byte of the source goes to the destination's writer, which replaces
// the destination only once the source has been read to its end.
bool CopyFile ( const char* source, const char* destination, TQFileWriteReport& report ) {
	TQFileStream in;
	TQAtomicFileWriter out;
	if ( !in.OpenWhole ( source )) {
		report.mFailure = "the source could not be opened";
		if ( !in.GetOpenFailure ().empty ()) report.mFailure += ": " + in.GetOpenFailure ();
		return false;
	}
	if ( !out.Open ( destination )) {
		report = out.GetReport ();
		return false;
	}
	// A source shorter than it claims (an archive entry that lies) is no
	// copy; a kernel file (/proc, /sys), whose length says nothing, is read
	// to its end, as long as a stream can count.
	uint32_t written = out.WriteStream ( in, TQStream::UNKNOWN_SIZE - 1 );
	bool whole = in.IsLengthExact () ? ( written == in.GetLength ()) : out.GetFailure ().empty ();
	if ( !whole || !in.IsAtEnd ()) {
		report.mFailure = out.GetFailure ().empty () ? STLString ( "the source could not be read to its end" ) : out.GetFailure ();
		out.Abandon ();
		return false;
	}
	bool copied = out.Commit ();
	report = out.GetReport ();
	return copied;
}

// Why source cannot be copied to destination, or nullptr when it can.
const char* CheckCopy ( const char* source, const char* destination ) {
	if ( !source || !source [ 0 ] || !destination || !destination [ 0 ]) return "a source and a destination path are needed";

	TQFileStat fileStat;
	if (( tq_stat ( source, &fileStat ) != 0 ) || !fileStat.mExists ) return "the source does not exist";

	STLString from = TQFileSys::ResolvePath ( TQFileSys::GetAbsoluteFilePath ( source ).c_str ());
	STLString to = TQFileSys::ResolvePath ( TQFileSys::GetAbsoluteFilePath ( destination ).c_str ());
	if ( from == to ) return "the destination is the source";
	if ( fileStat.mIsDir && ( to.compare ( 0, from.size (), from ) == 0 ) && (( from == "/" ) || ( to [ from.size ()] == '/' ))) {
		return "the destination lies inside the source folder";
	}
	return nullptr;
}

} // namespace

//================================================================//
// TQFileSys
//================================================================//

bool TQFileSys::AffirmPath ( const char* path ) {
	return tq_affirm_path ( path ) == 0;
}

bool TQFileSys::CheckFileExists ( const char* path ) {
	TQFileStat fileStat;
	return ( tq_stat ( path, &fileStat ) == 0 ) && fileStat.mExists && !fileStat.mIsDir;
}

bool TQFileSys::CheckPathExists ( const char* path ) {
	TQFileStat fileStat;
	return ( tq_stat ( path, &fileStat ) == 0 ) && fileStat.mExists && fileStat.mIsDir;
}

bool TQFileSys::Copy ( const char* source, const char* destination, const char** refusal, TQFileWriteReport* report ) {
	const char* reason = CheckCopy ( source, destination );
	if ( refusal ) *refusal = reason;
	if ( reason ) return false;

	TQFileWriteReport ignored;
	TQFileWriteReport& outcome = report ? *report : ignored;
	TQFileStat fileStat;
	tq_stat ( source, &fileStat );
	if ( !fileStat.mIsDir ) return CopyFile ( source, destination, outcome );

	// Both sides are fixed as absolute paths before the working directory moves.
	STLString destinationDir = GetAbsoluteDirPath ( destination );
	STLString sourceDir = GetAbsoluteDirPath ( source );
	STLString savedPath = GetCurrentPath ();
	if ( !AffirmPath ( destinationDir.c_str ()) || !SetCurrentPath ( sourceDir.c_str ())) {
		outcome.mFailure = "the folders could not be made or entered";
		return false;
	}

	EntryList entries;
	bool copied = ListWorkingDir ( entries );
	for ( size_t i = 0; copied && ( i < entries.size ()); ++i ) {
		STLString entrySource = sourceDir + entries [ i ].first;
		STLString entryDestination = destinationDir + entries [ i ].first;
		TQFileWriteReport entry;
		copied = Copy ( entrySource.c_str (), entryDestination.c_str (), nullptr, &entry );
		outcome.mInPlace = outcome.mInPlace || entry.mInPlace;
		if ( !copied ) outcome.mFailure = entries [ i ].first + ": " + ( entry.mFailure.empty () ? STLString ( "it could not be copied" ) : entry.mFailure );
	}
	return SetCurrentPath ( savedPath.c_str ()) && copied;
}

bool TQFileSys::DeleteDirectory ( const char* path, bool force, bool recursive ) {
	if ( !path ) return false;
	if ( IsSymbolicLink ( path )) return tq_remove ( GetAbsoluteFilePath ( path ).c_str ()) == 0;

	TQFileStat fileStat;
	if (( tq_stat ( path, &fileStat ) != 0 ) || !fileStat.mExists || !fileStat.mIsDir ) return true;

	STLString absolutePath = GetAbsoluteDirPath ( path );
	if ( tq_rmdir ( absolutePath.c_str ()) == 0 ) return true;
	if ( !force && !recursive ) return false;

	STLString savedPath = GetCurrentPath ();
	// Without entering the directory nothing in it is touched, so nothing outside it is either.
	if ( !SetCurrentPath ( absolutePath.c_str ())) return false;

	EntryList entries;
	bool listed = ListWorkingDir ( entries );
	for ( size_t i = 0; listed && ( i < entries.size ()); ++i ) {
		STLString entryPath = absolutePath + entries [ i ].first;
		if ( entries [ i ].second ) {
			if ( recursive ) DeleteDirectory ( entryPath.c_str (), force, recursive );
		}
		else if ( force ) {
			tq_remove ( entryPath.c_str ());
		}
	}

	if ( !SetCurrentPath ( savedPath.c_str ())) return false;
	return tq_rmdir ( absolutePath.c_str ()) == 0;
}

bool TQFileSys::DeleteFile ( const char* path ) {
	if ( !CheckFileExists ( path )) return true;
	return tq_remove ( GetAbsoluteFilePath ( path ).c_str ()) == 0;
}

STLString TQFileSys::GetAbsoluteDirPath ( const char* path ) {
	return TQVfsFileSystem::Get ().GetAbsoluteDirPath ( path );
}

STLString TQFileSys::GetAbsoluteFilePath ( const char* path ) {
	return TQVfsFileSystem::Get ().GetAbsoluteFilePath ( path );
}

STLString TQFileSys::GetCurrentPath () {
	return TQVfsFileSystem::Get ().GetWorkingPath ();
}

bool TQFileSys::GetFileStat ( const char* path, TQFileStat& stat ) {
	return tq_stat ( path, &stat ) == 0;
}

STLString TQFileSys::GetRelativePath ( const char* path ) {
	return TQVfsFileSystem::Get ().GetRelativePath ( path );
}

bool TQFileSys::MountVirtual ( const char* virtualPath, const char* archivePath ) {
	return TQVfsFileSystem::Get ().MountVirtual ( virtualPath, archivePath ) == 0;
}

STLString TQFileSys::ResolvePath ( const char* absolutePath ) {
	STLString path ( absolutePath );
	while (( path.size () > 1 ) && ( path.back () == '/' )) path.pop_back ();
	// A link whose file is not there yet (a save's first write into a synced
	// folder) still names where the file goes: it is followed by hand, as
	// far as the kernel follows links.
	for ( int hop = 0; hop < MAX_LINK_HOPS; ++hop ) {
		char target [ PATH_MAX ];
		ssize_t length = readlink ( path.c_str (), target, sizeof ( target ) - 1 );
		if ( length <= 0 ) break;
		char resolved [ PATH_MAX ];
		// A link whose file is there is realpath's to resolve.
		if ( realpath ( path.c_str (), resolved )) break;
		target [ length ] = 0;
		// A relative link is read from the folder the link really is in.
		STLString folder = TruncateFilename ( path.c_str ());
		if ( realpath ( folder.c_str (), resolved )) folder = STLString ( resolved ) + "/";
		STLString next = ( target [ 0 ] == '/' ) ? STLString ( target ) : ( folder + target );
		path = TQVfsFileSystem::NormalizeFilePath ( next.c_str ());
		while (( path.size () > 1 ) && ( path.back () == '/' )) path.pop_back ();
	}
	STLString tail;
	while ( !path.empty ()) {
		char resolved [ PATH_MAX ];
		if ( realpath ( path.c_str (), resolved )) {
			STLString head ( resolved );
			return ( head == "/" ) ? ( "/" + tail ) : ( head + ( tail.empty () ? "" : "/" ) + tail );
		}
		size_t slash = path.find_last_of ( '/' );
		if ( slash == STLString::npos ) break;
		STLString name = path.substr ( slash + 1 );
		tail = tail.empty () ? name : ( name + "/" + tail );
		path.resize ( slash );
	}
	return "/" + tail;
}

bool TQFileSys::Rename ( const char* oldPath, const char* newPath ) {
	return tq_rename ( oldPath, newPath ) == 0;
}

bool TQFileSys::SetCurrentPath ( const char* path ) {
	return tq_chdir ( path ) == 0;
}

STLString TQFileSys::TruncateFilename ( const char* path ) {
	return TQVfsFileSystem::TruncateFilename ( path );
}
