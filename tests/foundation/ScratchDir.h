// ScratchDir: a fresh directory under /tmp for one test, removed with
// everything in it when the test ends.
#pragma once

#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

class ScratchDir {
public:
	ScratchDir () {
		char pattern [] = "/tmp/vexo-test-XXXXXX";
		// mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array.
		// On failure the path stays empty, which tells the destructor to remove nothing.
		const char* made = mkdtemp ( pattern );
		this->mPath = made ? made : "";
	}

	~ScratchDir () {
		if ( !this->mPath.empty ()) {
			// FTW_DEPTH visits a folder's contents before the folder, since remove takes only
			// empty directories. FTW_PHYS keeps the walk from following links, so what they point
			// to outside the directory survives.
			nftw ( this->mPath.c_str (), RemoveOne, 16, FTW_DEPTH | FTW_PHYS );
		}
	}

	// A copy would remove the directory while the first object still uses it.
	ScratchDir ( const ScratchDir& ) = delete;
	ScratchDir& operator= ( const ScratchDir& ) = delete;

	// The directory's absolute path without a trailing '/'.
	const std::string& Path () const { return this->mPath; }
	std::string operator/ ( const std::string& name ) const { return this->mPath + "/" + name; }

	static bool WriteFile ( const std::string& path, const std::string& contents ) {
		FILE* file = fopen ( path.c_str (), "wb" );
		if ( !file ) return false;
		bool written = fwrite ( contents.data (), 1, contents.size (), file ) == contents.size ();
		// fclose comes first so the file is closed even after a short write; its flush can also
		// fail when fwrite did not.
		return ( fclose ( file ) == 0 ) && written;
	}

	// A file that cannot be opened reads as an empty string, just like an empty file.
	static std::string ReadFile ( const std::string& path ) {
		std::string contents;
		FILE* file = fopen ( path.c_str (), "rb" );
		if ( !file ) return contents;
		char buffer [ 4096 ];
		size_t count;
		while (( count = fread ( buffer, 1, sizeof ( buffer ), file )) > 0 ) contents.append ( buffer, count );
		fclose ( file );
		return contents;
	}

private:
	static int RemoveOne ( const char* path, const struct stat*, int, struct FTW* ) {
		return remove ( path );
	}

	std::string mPath;
};
