// VEXOFileSystem: the file operations of the virtual file system for
// scripts: testing, creating, copying, renaming and deleting files and
// folders, paths, the working directory, listings and zip archive mounts.
// Every path may be relative and may lie inside a mounted archive.
#pragma once

#include "core/VEXOLuaObject.h"
#include "core/VEXOLuaBinding.h"

class VEXOFileSystem : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOFileSystem		();
					~VEXOFileSystem		() override;

private:
	static int		PushListing			( VEXOLuaState& state, bool directories );
};
