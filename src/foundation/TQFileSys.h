// TQFileSys: file and directory helpers over the virtual file system, as
// the Lua file system class offers them.
#pragma once

#include "foundation/STLString.h"

struct TQFileStat;
struct TQFileWriteReport;

class TQFileSys {
public:
	static bool			AffirmPath				( const char* path );
	static bool			CheckFileExists			( const char* path );
	static bool			CheckPathExists			( const char* path );
	// Files, or directories with everything in them; true only when every byte
	// arrived. Refuses a missing path or source, or a destination that is the
	// source or lies inside it, handing the reason to refusal when given
	// (nullptr otherwise). Each file goes through a TQAtomicFileWriter, so a
	// destination file keeps its bytes unless the whole source replaced them;
	// the report then gets what went wrong (in a folder, with the entry's
	// name), and whether any file was written in place.
	static bool			Copy					( const char* source, const char* destination, const char** refusal = nullptr, TQFileWriteReport* report = nullptr );
	// Without force or recursive only an empty directory goes. Never leaves the
	// directory it was given: links are removed, not followed.
	static bool			DeleteDirectory			( const char* path, bool force, bool recursive );
	static bool			DeleteFile				( const char* path );
	static STLString	GetAbsoluteDirPath		( const char* path );
	static STLString	GetAbsoluteFilePath		( const char* path );
	static STLString	GetCurrentPath			();
	static bool			GetFileStat				( const char* path, TQFileStat& stat );
	static STLString	GetRelativePath			( const char* path );
	static bool			MountVirtual			( const char* virtualPath, const char* archivePath );
	static bool			Rename					( const char* oldPath, const char* newPath );
	// An absolute path with its links resolved as far as it exists: the head
	// that exists goes through realpath, the tail that does not yet is kept
	// as written.
	static STLString	ResolvePath				( const char* absolutePath );
	static bool			SetCurrentPath			( const char* path );
	static STLString	TruncateFilename		( const char* path );
};
