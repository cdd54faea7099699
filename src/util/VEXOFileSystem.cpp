// VEXOFileSystem: the file system's class functions. None checks a
// signature: a missing or non-string path is the empty text.
#include "util/VEXOFileSystem.h"

#include "foundation/TQDirectoryItr.h"
#include "foundation/TQFileSys.h"

#include <cstring>

//================================================================//
// lua
//================================================================//

//----------------------------------------------------------------//
// VEXOFileSystem.affirmPath ( path )
int VEXOFileSystem::_affirmPath ( lua_State* L ) {
	VEXOLuaState state ( L );
	TQFileSys::AffirmPath ( state.GetValue < const char* >( 1, "" ));
	return 0;
}

//----------------------------------------------------------------//
// VEXOFileSystem.checkFileExists ( path )
int VEXOFileSystem::_checkFileExists ( lua_State* L ) {
	VEXOLuaState state ( L );
	state.Push ( TQFileSys::CheckFileExists ( state.GetValue < const char* >( 1, "" )));
	return 1;
}

//----------------------------------------------------------------//
// VEXOFileSystem.checkPathExists ( path )
int VEXOFileSystem::_checkPathExists ( lua_State* L ) {
	VEXOLuaState state ( L );
	state.Push ( TQFileSys::CheckPathExists ( state.GetValue < const char* >( 1, "" )));
	return 1;
}

//----------------------------------------------------------------//
// VEXOFileSystem.copy ( source, destination )
int VEXOFileSystem::_copy ( lua_State* L ) {
	VEXOLuaState state ( L );
	state.Push ( TQFileSys::Copy ( state.GetValue < const char* >( 1, "" ), state.GetValue < const char* >( 2, "" )));
	return 1;
}

//----------------------------------------------------------------//
// VEXOFileSystem.deleteDirectory ( path [, recursive ] )
int VEXOFileSystem::_deleteDirectory ( lua_State* L ) {
	VEXOLuaState state ( L );
	bool recursive = state.GetValue < bool >( 2, false );
	state.Push ( TQFileSys::DeleteDirectory ( state.GetValue < const char* >( 1, "" ), recursive, recursive ));
	return 1;
}

//----------------------------------------------------------------//
// VEXOFileSystem.deleteFile ( path )
int VEXOFileSystem::_deleteFile ( lua_State* L ) {
	VEXOLuaState state ( L );
	state.Push ( TQFileSys::DeleteFile ( state.GetValue < const char* >( 1, "" )));
	return 1;
}

//----------------------------------------------------------------//
// VEXOFileSystem.getAbsoluteDirectoryPath ( path )
int VEXOFileSystem::_getAbsoluteDirectoryPath ( lua_State* L ) {
	VEXOLuaState state ( L );
	state.Push ( TQFileSys::GetAbsoluteDirPath ( state.GetValue < const char* >( 1, "" )));
	return 1;
}

//----------------------------------------------------------------//
// VEXOFileSystem.getAbsoluteFilePath ( path )
int VEXOFileSystem::_getAbsoluteFilePath ( lua_State* L ) {
	VEXOLuaState state ( L );
	state.Push ( TQFileSys::GetAbsoluteFilePath ( state.GetValue < const char* >( 1, "" )));
	return 1;
}

//----------------------------------------------------------------//
// VEXOFileSystem.getRelativePath ( path )
int VEXOFileSystem::_getRelativePath ( lua_State* L ) {
	VEXOLuaState state ( L );
	state.Push ( TQFileSys::GetRelativePath ( state.GetValue < const char* >( 1, "" )));
	return 1;
}

//----------------------------------------------------------------//
// VEXOFileSystem.getWorkingDirectory ()
int VEXOFileSystem::_getWorkingDirectory ( lua_State* L ) {
	VEXOLuaState state ( L );
	state.Push ( TQFileSys::GetCurrentPath ());
	return 1;
}

//----------------------------------------------------------------//
// VEXOFileSystem.listDirectories ( [ path ] )
int VEXOFileSystem::_listDirectories ( lua_State* L ) {
	VEXOLuaState state ( L );
	return PushListing ( state, true );
}

//----------------------------------------------------------------//
// VEXOFileSystem.listFiles ( [ path ] )
int VEXOFileSystem::_listFiles ( lua_State* L ) {
	VEXOLuaState state ( L );
	return PushListing ( state, false );
}

//----------------------------------------------------------------//
// VEXOFileSystem.mountVirtualDirectory ( path [, archive ] )
int VEXOFileSystem::_mountVirtualDirectory ( lua_State* L ) {
	VEXOLuaState state ( L );
	const char* archive = state.GetValue < const char* >( 2, nullptr );
	state.Push ( TQFileSys::MountVirtual ( state.GetValue < const char* >( 1, "" ), archive ));
	return 1;
}

//----------------------------------------------------------------//
// VEXOFileSystem.rename ( oldPath, newPath )
int VEXOFileSystem::_rename ( lua_State* L ) {
	VEXOLuaState state ( L );
	state.Push ( TQFileSys::Rename ( state.GetValue < const char* >( 1, "" ), state.GetValue < const char* >( 2, "" )));
	return 1;
}

//----------------------------------------------------------------//
// VEXOFileSystem.setWorkingDirectory ( path )
int VEXOFileSystem::_setWorkingDirectory ( lua_State* L ) {
	VEXOLuaState state ( L );
	state.Push ( TQFileSys::SetCurrentPath ( state.GetValue < const char* >( 1, "" )));
	return 1;
}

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
void VEXOFileSystem::RegisterLuaClass ( VEXOLuaState& state ) {

	luaL_Reg regTable [] = {
		{ "affirmPath",					_affirmPath },
		{ "checkFileExists",			_checkFileExists },
		{ "checkPathExists",			_checkPathExists },
		{ "copy",						_copy },
		{ "deleteDirectory",			_deleteDirectory },
		{ "deleteFile",					_deleteFile },
		{ "getAbsoluteDirectoryPath",	_getAbsoluteDirectoryPath },
		{ "getAbsoluteFilePath",		_getAbsoluteFilePath },
		{ "getRelativePath",			_getRelativePath },
		{ "getWorkingDirectory",		_getWorkingDirectory },
		{ "listDirectories",			_listDirectories },
		{ "listFiles",					_listFiles },
		{ "mountVirtualDirectory",		_mountVirtualDirectory },
		{ "rename",						_rename },
		{ "setWorkingDirectory",		_setWorkingDirectory },
		{ nullptr, nullptr }
	};
	luaL_register ( state, nullptr, regTable );
}

//----------------------------------------------------------------//
VEXOFileSystem::VEXOFileSystem () {

	this->SetType < VEXOFileSystem, VEXOLuaObject >( this );
}

//----------------------------------------------------------------//
VEXOFileSystem::~VEXOFileSystem () {
}
