// TQFileSys: file and directory helpers over the virtual file system, as
// the Lua file system class offers them.
#pragma once

#include "foundation/STLString.h"

struct TQFileStat;

class TQFileSys {
public:
	static bool			AffirmPath				( const char* path );
	static bool			CheckFileExists			( const char* path );
	static bool			CheckPathExists			( const char* path );
	// Files, or directories with everything in them; true only when every byte
	// arrived. Refuses a missing path or source, or a destination that is the
	// source or lies inside it, handing the reason to refusal when given
	// (nullptr otherwise), and a destination file keeps its bytes
	// until the copy of the source is complete.
	static bool			Copy					( const char* source, const char* destination, const char** refusal = nullptr );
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
	static bool			SetCurrentPath			( const char* path );
	static STLString	TruncateFilename		( const char* path );
};
