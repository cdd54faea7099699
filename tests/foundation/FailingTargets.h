// FailingTargets: runs a whole-file writer over an old file where the new
// bytes cannot all go: past a file-size limit, and on a small disk that
// fills up. Each time the writer must answer false and leave the old file
// whole, with nothing else left beside it. The writer is handed the target's
// path and writes well over OLD_SIZE + the disk's 8 MB.
#pragma once

#include "foundation/FileSizeLimit.h"
#include "foundation/ScratchDir.h"
#include "foundation/SmallDisk.h"
#include "foundation/ZipTestWriter.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace FailingTargets {

const size_t OLD_SIZE = 3u << 20;
const size_t NEW_SIZE = 10u << 20;

// Every name in a folder but "." and "..", hidden ones included.
inline std::set < std::string > Names ( const std::string& folder ) {
	std::set < std::string > names;
	DIR* dir = opendir ( folder.c_str ());
	if ( !dir ) return names;
	while ( struct dirent* entry = readdir ( dir )) {
		std::string name = entry->d_name;
		if (( name != "." ) && ( name != ".." )) names.insert ( name );
	}
	closedir ( dir );
	return names;
}

inline void ExpectOldFileKept ( const std::string& folder, const std::string& path, const std::string& old, const char* target ) {
	EXPECT_TRUE ( ScratchDir::ReadFile ( path ) == old ) << target << ": the old file was changed";
	EXPECT_EQ ( Names ( folder ), std::set < std::string > { "save.bin" }) << target;
}

// Skips the rest of the test, with the reason, where a tmpfs cannot be mounted.
inline void Run ( const std::function < bool ( const std::string& path ) >& write ) {
	std::vector < uint8_t > noise = ZipTestWriter::Noise ( OLD_SIZE, 7 );
	std::string old ( noise.begin (), noise.end ());

	ScratchDir dir;
	std::string path = dir / "save.bin";
	ASSERT_TRUE ( ScratchDir::WriteFile ( path, old ));
	{
		FileSizeLimit limit ( OLD_SIZE + ( 1u << 20 ));
		EXPECT_FALSE ( write ( path )) << "past a file-size limit";
	}
	ExpectOldFileKept ( dir.Path (), path, old, "past a file-size limit" );

	SmallDisk disk;
	if ( !disk.Mounted ()) GTEST_SKIP () << "a small tmpfs cannot be mounted here (mounting needs root): the full-disk case did not run";
	path = disk / "save.bin";
	ASSERT_TRUE ( ScratchDir::WriteFile ( path, old ));
	EXPECT_FALSE ( write ( path )) << "on a full disk";
	ExpectOldFileKept ( disk / "", path, old, "on a full disk" );
}

} // namespace FailingTargets
