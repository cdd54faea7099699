// VEXOFileSystem: the file system's class functions. None checks a
// signature: a missing or non-string path is the empty text.
#include "util/VEXOFileSystem.h"

#include "core/VEXOLuaBinding.h"
#include "foundation/TQDirectoryItr.h"
#include "foundation/TQFileSys.h"

#include <cstring>

//================================================================//
// lua
//================================================================//

VEXO_LUA_SINGLETON ( VEXOFileSystem, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// VEXOFileSystem.affirmPath ( path )
	static int _affirmPath ( lua_State* L ) {
		VEXOLuaState state ( L );
		TQFileSys::AffirmPath ( state.GetValue < const char* >( 1, "" ));
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXOFileSystem.checkFileExists ( path )
	static int _checkFileExists ( lua_State* L ) {
		VEXOLuaState state ( L );
		state.Push ( TQFileSys::CheckFileExists ( state.GetValue < const char* >( 1, "" )));
		return 1;
	}

	//----------------------------------------------------------------//
	// VEXOFileSystem.checkPathExists ( path )
	static int _checkPathExists ( lua_State* L ) {
		VEXOLuaState state ( L );
		state.Push ( TQFileSys::CheckPathExists ( state.GetValue < const char* >( 1, "" )));
		return 1;
	}

	//----------------------------------------------------------------//
	// VEXOFileSystem.copy ( source, destination )
	static int _copy ( lua_State* L ) {
		VEXOLuaState state ( L );
		state.Push ( TQFileSys::Copy ( state.GetValue < const char* >( 1, "" ), state.GetValue < const char* >( 2, "" )));
		return 1;
	}

	//----------------------------------------------------------------//
	// VEXOFileSystem.deleteDirectory ( path [, recursive ] )
	static int _deleteDirectory ( lua_State* L ) {
		VEXOLuaState state ( L );
		bool recursive = state.GetValue < bool >( 2, false );
		state.Push ( TQFileSys::DeleteDirectory ( state.GetValue < const char* >( 1, "" ), recursive, recursive ));
		return 1;
	}

	//----------------------------------------------------------------//
	// VEXOFileSystem.deleteFile ( path )
	static int _deleteFile ( lua_State* L ) {
		VEXOLuaState state ( L );
		state.Push ( TQFileSys::DeleteFile ( state.GetValue < const char* >( 1, "" )));
		return 1;
	}

	//----------------------------------------------------------------//
	// VEXOFileSystem.getAbsoluteDirectoryPath ( path )
	static int _getAbsoluteDirectoryPath ( lua_State* L ) {
		VEXOLuaState state ( L );
		state.Push ( TQFileSys::GetAbsoluteDirPath ( state.GetValue < const char* >( 1, "" )));
		return 1;
	}

	//----------------------------------------------------------------//
	// VEXOFileSystem.getAbsoluteFilePath ( path )
	static int _getAbsoluteFilePath ( lua_State* L ) {
		VEXOLuaState state ( L );
		state.Push ( TQFileSys::GetAbsoluteFilePath ( state.GetValue < const char* >( 1, "" )));
		return 1;
	}

	//----------------------------------------------------------------//
	// VEXOFileSystem.getRelativePath ( path )
	static int _getRelativePath ( lua_State* L ) {
		VEXOLuaState state ( L );
		state.Push ( TQFileSys::GetRelativePath ( state.GetValue < const char* >( 1, "" )));
		return 1;
	}

	//----------------------------------------------------------------//
	// VEXOFileSystem.getWorkingDirectory ()
	static int _getWorkingDirectory ( lua_State* L ) {
		VEXOLuaState state ( L );
		state.Push ( TQFileSys::GetCurrentPath ());
		return 1;
	}

	//----------------------------------------------------------------//
	// VEXOFileSystem.listDirectories ( [ path ] )
	static int _listDirectories ( lua_State* L ) {
		VEXOLuaState state ( L );
		return PushListing ( state, true );
	}

	//----------------------------------------------------------------//
	// VEXOFileSystem.listFiles ( [ path ] )
	static int _listFiles ( lua_State* L ) {
		VEXOLuaState state ( L );
		return PushListing ( state, false );
	}

	//----------------------------------------------------------------//
	// VEXOFileSystem.mountVirtualDirectory ( path [, archive ] )
	static int _mountVirtualDirectory ( lua_State* L ) {
		VEXOLuaState state ( L );
		const char* archive = state.GetValue < const char* >( 2, nullptr );
		state.Push ( TQFileSys::MountVirtual ( state.GetValue < const char* >( 1, "" ), archive ));
		return 1;
	}

	//----------------------------------------------------------------//
	// VEXOFileSystem.rename ( oldPath, newPath )
	static int _rename ( lua_State* L ) {
		VEXOLuaState state ( L );
		state.Push ( TQFileSys::Rename ( state.GetValue < const char* >( 1, "" ), state.GetValue < const char* >( 2, "" )));
		return 1;
	}

	//----------------------------------------------------------------//
	// VEXOFileSystem.setWorkingDirectory ( path )
	static int _setWorkingDirectory ( lua_State* L ) {
		VEXOLuaState state ( L );
		state.Push ( TQFileSys::SetCurrentPath ( state.GetValue < const char* >( 1, "" )));
		return 1;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "affirmPath", _affirmPath ),
		Handler ( "checkFileExists", _checkFileExists ),
		Handler ( "checkPathExists", _checkPathExists ),
		Handler ( "copy", _copy ),
		Handler ( "deleteDirectory", _deleteDirectory ),
		Handler ( "deleteFile", _deleteFile ),
		Handler ( "getAbsoluteDirectoryPath", _getAbsoluteDirectoryPath ),
		Handler ( "getAbsoluteFilePath", _getAbsoluteFilePath ),
		Handler ( "getRelativePath", _getRelativePath ),
		Handler ( "getWorkingDirectory", _getWorkingDirectory ),
		Handler ( "listDirectories", _listDirectories ),
		Handler ( "listFiles", _listFiles ),
		Handler ( "mountVirtualDirectory", _mountVirtualDirectory ),
		Handler ( "rename", _rename ),
		Handler ( "setWorkingDirectory", _setWorkingDirectory ),
	};
};

//================================================================//
// VEXOFileSystem
//================================================================//

//----------------------------------------------------------------//
// The folder is listed where it is, never entered: task threads open files
// relative to the working directory at any moment.
int VEXOFileSystem::PushListing ( VEXOLuaState& state, bool directories ) {

	TQDirectoryItr itr;
	if ( !itr.Start ( state.GetValue < const char* >( 1, nullptr ))) return 0;

	lua_newtable ( state );
	int count = 0;
	for ( ;; ) {
		const char* name = directories ? itr.NextDirectory () : itr.NextFile ();
		if ( !name ) break;
		if ( directories && ( !strcmp ( name, "." ) || !strcmp ( name, ".." ))) continue;
		state.Push ( name );
		lua_rawseti ( state, -2, ++count );
	}
	return 1;
}

//----------------------------------------------------------------//
VEXOFileSystem::VEXOFileSystem () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOFileSystem::~VEXOFileSystem () {
}
