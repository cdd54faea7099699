// TQDirectoryItr: walks a directory's subdirectories or files (the working
// directory's by default) one kind at a time, for the Lua file system class.
#pragma once

#include "foundation/STLString.h"

#include <memory>

class TQVfsDirectoryItr;

class TQDirectoryItr {
public:
					TQDirectoryItr		();
					TQDirectoryItr		( const TQDirectoryItr& ) = delete;
	TQDirectoryItr&	operator=			( const TQDirectoryItr& ) = delete;
					~TQDirectoryItr		();

	// Finishes any earlier listing; false when the directory cannot be listed.
	bool			Start				( const char* path = nullptr );
	void			Finish				();
	// The next entry's name, of that kind ("." and ".." count as
	// directories), or null at the end.
	const char*		NextDirectory		();
	const char*		NextFile			();
	const char*		Current				() const;

private:
	const char*		Next				( bool directories );

	std::unique_ptr < TQVfsDirectoryItr >	mItr;
	STLString		mCurrent;
	bool			mHasCurrent			= false;
};
