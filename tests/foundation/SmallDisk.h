// SmallDisk: a small tmpfs mounted on a fresh folder for one test, so that
// writes can fill a disk for real; unmounted and removed when the test ends.
// Mounting needs root: Mounted () says whether it worked.
#pragma once

#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <string>

class SmallDisk {
public:
	explicit SmallDisk ( const char* size = "8m" ) {
		char pattern [] = "/tmp/vexo-disk-XXXXXX";
		const char* made = mkdtemp ( pattern );
		this->mPath = made ? made : "";
		std::string options = std::string ( "size=" ) + size;
		this->mMounted = made && ( mount ( "tmpfs", made, "tmpfs", 0, options.c_str ()) == 0 );
	}

	~SmallDisk () {
		if ( this->mMounted ) umount2 ( this->mPath.c_str (), MNT_DETACH );
		if ( !this->mPath.empty ()) rmdir ( this->mPath.c_str ());
	}

	SmallDisk ( const SmallDisk& ) = delete;
	SmallDisk& operator= ( const SmallDisk& ) = delete;

	bool Mounted () const { return this->mMounted; }
	std::string operator/ ( const std::string& name ) const { return this->mPath + "/" + name; }

private:
	std::string	mPath;
	bool		mMounted = false;
};
