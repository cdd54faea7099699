// VfsTestFixture: a scratch directory as the virtual file system's working
// directory, with the mounts and the process's directory put back afterwards.
#pragma once

#include "foundation/ScratchDir.h"
#include "foundation/ZipTestWriter.h"
#include "foundation/tq_vfs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

class VfsTestFixture : public ::testing::Test {
protected:
	void SetUp () override {
		char buffer [ 1024 ];
		this->mSavedPath = getcwd ( buffer, sizeof ( buffer )) ? buffer : "/";
		tq_vfs_init ();
		ASSERT_EQ ( tq_chdir ( this->mDir.Path ().c_str ()), 0 );
	}

	void TearDown () override {
		tq_vfs_cleanup ();
		tq_chdir ( this->mSavedPath.c_str ());
	}

	// Writes an archive into the scratch directory and returns its path.
	std::string SaveZip ( const std::string& name, ZipTestWriter& zip ) {
		std::string path = this->mDir / name;
		EXPECT_TRUE ( ZipTestWriter::Save ( path, zip.Build ()));
		return path;
	}

	std::string MakeDir ( const std::string& name ) {
		std::string path = this->mDir / name;
		mkdir ( path.c_str (), 0775 );
		return path;
	}

	// The scratch path as the file system spells directories.
	std::string DirPath () const { return this->mDir.Path () + "/"; }

	ScratchDir	mDir;
	std::string	mSavedPath;
};
