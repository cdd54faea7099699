// VEXOFileSystem: the file operations of the virtual file system for
// scripts: testing, creating, copying, renaming and deleting files and
// folders, paths, the working directory, listings and zip archive mounts.
// Every path may be relative and may lie inside a mounted archive.
#pragma once

#include "core/VEXOLuaObject.h"
#include "core/VEXOLuaSingletonClass.h"

class VEXOFileSystem : public virtual VEXOLuaObject {
public:

	//----------------------------------------------------------------//
					VEXOFileSystem		();
					~VEXOFileSystem		() override;

	// Lua-facing
	VEXOLuaClass*	GetLuaClass			() override { return AffirmGlobal < VEXOLuaSingletonClass < VEXOFileSystem > >(); }
	void			RegisterLuaClass	( VEXOLuaState& state ) override;
	const char*		TypeName			() const override { return "VEXOFileSystem"; }

private:
	static int		PushListing			( VEXOLuaState& state, bool directories );

	static int		_affirmPath					( lua_State* L );
	static int		_checkFileExists			( lua_State* L );
	static int		_checkPathExists			( lua_State* L );
	static int		_copy						( lua_State* L );
	static int		_deleteDirectory			( lua_State* L );
	static int		_deleteFile					( lua_State* L );
	static int		_getAbsoluteDirectoryPath	( lua_State* L );
	static int		_getAbsoluteFilePath		( lua_State* L );
	static int		_getRelativePath			( lua_State* L );
	static int		_getWorkingDirectory		( lua_State* L );
	static int		_listDirectories			( lua_State* L );
	static int		_listFiles					( lua_State* L );
	static int		_mountVirtualDirectory		( lua_State* L );
	static int		_rename						( lua_State* L );
	static int		_setWorkingDirectory		( lua_State* L );
};
