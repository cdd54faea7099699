// VEXOFileSystem: the file system's class functions. None checks a
// signature: a missing or non-string path is the empty text, except for
// copy, which refuses one rather than copy the working folder.
#include "util/VEXOFileSystem.h"

#include "core/VEXOLuaBinding.h"
#include "foundation/TQAtomicFileWriter.h"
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
		// Nothing is returned, so a script that must know whether the folder is there has to ask
		// checkPathExists.
		TQFileSys::AffirmPath ( state.GetValue < const char* >( 1, "" ));
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXOFileSystem.copy ( source, destination )
	static int _copy ( lua_State* L ) {
		VEXOLuaState state ( L );
		// A missing or non-string argument becomes null here rather than the empty text, so that
		// Copy can tell it from a real path and refuse it.
		const char* source = state.IsType ( 1, LUA_TSTRING ) ? state.GetValue < const char* >( 1, "" ) : nullptr;
		const char* destination = state.IsType ( 2, LUA_TSTRING ) ? state.GetValue < const char* >( 2, "" ) : nullptr;
		const char* refusal = nullptr;
		TQFileWriteReport report;
		bool copied = TQFileSys::Copy ( source, destination, &refusal, &report );
		// The outcomes are tested in this order because a refusal also leaves copied false. Names
		// may be null only when refused, hence the empty text put in for them; the later branches
		// pass the names as they are and count on Copy having refused a null one.
		if ( refusal ) {
			VEXOLog ( L, VEXOFileSystem_CopyRefused_SSS, source ? source : "", destination ? destination : "", refusal );
		}
		else if ( !copied ) {
			VEXOLog ( L, VEXOFileSystem_CopyFailed_SSS, source, destination, report.mFailure.empty () ? "it could not be copied" : report.mFailure.c_str ());
		}
		else if ( report.mInPlace ) {
			// The copy worked, but the destination was written in place; this is logged and the
			// script still gets true.
			VEXOLog ( L, VEXO_FileWrittenInPlace_S, destination );
		}
		state.Push ( copied );
		return 1;
	}

	//----------------------------------------------------------------//
	// VEXOFileSystem.deleteDirectory ( path [, recursive ] )
	static int _deleteDirectory ( lua_State* L ) {
		VEXOLuaState state ( L );
		bool recursive = state.GetValue < bool >( 2, false );
		// The one script flag fills both of the last arguments, so a script cannot set them apart.
		// Left out, both are false.
		state.Push ( TQFileSys::DeleteDirectory ( state.GetValue < const char* >( 1, "" ), recursive, recursive ));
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

	// The values after each name stand in for missing arguments, in order. A mount without its
	// second argument passes null, not the empty text, so the callee can tell that none was given.
	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "affirmPath", _affirmPath ),
		Method < &TQFileSys::CheckFileExists >( "checkFileExists", "" ).Signature ( "" ),
		Method < &TQFileSys::CheckPathExists >( "checkPathExists", "" ).Signature ( "" ),
		Handler ( "copy", _copy ),
		Handler ( "deleteDirectory", _deleteDirectory ),
		Method < &TQFileSys::DeleteFile >( "deleteFile", "" ).Signature ( "" ),
		Method < &TQFileSys::GetAbsoluteDirPath >( "getAbsoluteDirectoryPath", "" ).Signature ( "" ),
		Method < &TQFileSys::GetAbsoluteFilePath >( "getAbsoluteFilePath", "" ).Signature ( "" ),
		Method < &TQFileSys::GetRelativePath >( "getRelativePath", "" ).Signature ( "" ),
		Method < &TQFileSys::GetCurrentPath >( "getWorkingDirectory" ),
		Handler ( "listDirectories", _listDirectories ),
		Handler ( "listFiles", _listFiles ),
		Method < &TQFileSys::MountVirtual >( "mountVirtualDirectory", "", nullptr ).Signature ( "" ),
		Method < &TQFileSys::Rename >( "rename", "", "" ).Signature ( "" ),
		Method < &TQFileSys::SetCurrentPath >( "setWorkingDirectory", "" ).Signature ( "" ),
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
	// No path means null, not the empty text. When the listing cannot start, nothing is returned,
	// so a script sees nil for a folder that could not be listed and an empty table for one that
	// holds nothing.
	if ( !itr.Start ( state.GetValue < const char* >( 1, nullptr ))) return 0;

	lua_newtable ( state );
	int count = 0;
	for ( ;; ) {
		const char* name = directories ? itr.NextDirectory () : itr.NextFile ();
		if ( !name ) break;
		// The entries for the folder itself and its parent are skipped before the count goes up,
		// so the list has no holes: ".", "..", "a", "b" gives { "a", "b" } at 1 and 2. A script
		// that walks folders recursively would otherwise never finish.
		if ( directories && ( !strcmp ( name, "." ) || !strcmp ( name, ".." ))) continue;
		state.Push ( name );
		// The name is on top and the table just below it, hence -2. The call pops the name, which
		// leaves the table on top for the next round and for the return. Counting up first makes
		// the list start at 1, as Lua expects.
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
