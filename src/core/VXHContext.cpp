// VXHContext and the core host entry points: contexts by id, the current
// context, and running scripts in its Lua state.
#include "core/VXHContext.h"
#include "core/VXHCore.h"

#include "core/VEXODeserializer.h"
#include "core/VEXOGlobals.h"
#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaRegistration.h"
#include "core/VEXOLuaRuntime.h"
#include "core/VEXOSerializer.h"
#include "foundation/TQByteStream.h"
#include "foundation/TQDeflateReader.h"
#include "foundation/TQFileSys.h"
#include "foundation/TQMemStream.h"
#include "foundation/TQVfsFileSystem.h"

#include <lua.h>
#include <lauxlib.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>

namespace {

typedef std::map < int, VXHContext* > ContextMap;

// The core's classes, in name order.
// Its order fixes the type ids inside attribute constants, which the
// surface dump pins: a class added moves the ids of those after it.
const VEXOLuaClassRow CLASSES [] = {
	VEXO_LUA_CLASS_ROW ( VEXODeserializer ),
	VEXO_LUA_CLASS_ROW ( VEXOLogMgr ),
	VEXO_LUA_CLASS_ROW ( VEXOSerializer ),
};

// Main thread only; no lock.
bool			sIsInitialized = false;
ContextMap*		sContextMap = nullptr;
int				sContextIDCounter = 0;		// never reset: ids are never reused
int				sCurrentContextID = 0;
VXHContext*		sCurrentContext = nullptr;

//----------------------------------------------------------------//
void DeleteContext ( VXHContext* context ) {

	// A registry is destroyed while it is current: its globals reach their
	// own context's services while they die.
	VEXOGlobals::SetCurrent ( context->mGlobals );
	VEXOGlobals::Delete ( context->mGlobals );
	delete context;
}

//----------------------------------------------------------------//
VEXOLuaRuntime* GetCurrentRuntime () {

	return sCurrentContext ? VEXOLuaRuntime::GetOpen () : nullptr;
}

//----------------------------------------------------------------//
// Raw deflate, no header: what the host's packer writes. False when the
// data is corrupt or truncated.
bool InflateRaw ( const void* data, uint32_t size, STLString& result ) {

	TQByteStream source;
	source.SetBuffer ( data, size );
	TQDeflateReader reader;
	reader.SetWindowBits ( -15 );
	if ( !reader.Open ( source )) return false;

	TQMemStream inflated;
	inflated.WriteStream ( reader );
	bool failed = reader.HasError ();
	reader.Close ();
	if ( failed ) return false;
	result = inflated.ToString ();
	return true;
}

} // namespace

//----------------------------------------------------------------//
int VXHContextCreate () {

	if ( !sIsInitialized ) {
		srand (( unsigned int )time ( nullptr ));
		TQVfsFileSystem::Get ().Init ();
		sContextMap = new ContextMap;
		sIsInitialized = true;
	}

	VXHContext* context = new VXHContext;
	context->mGlobals = VEXOGlobals::Create ();

	int id = ++sContextIDCounter;
	sCurrentContextID = id;
	sCurrentContext = context;
	( *sContextMap )[ id ] = context;
	VEXOGlobals::SetCurrent ( context->mGlobals );

	// The runtime takes the first global id and the log manager the second,
	// so every other global is released before them.
	VEXOLuaRuntime* runtime = AffirmGlobal < VEXOLuaRuntime >();
	AffirmGlobal < VEXOLogMgr >();

	runtime->Open ();
	runtime->LoadLibs ( "vexo" );

	VEXOLuaStartup startup;
	startup.Add ( CLASSES );
	return id;
}

//----------------------------------------------------------------//
void VXHContextDelete ( int id ) {

	VXHContextSetCurrent ( id );
	if ( !sCurrentContext ) return;

	sContextMap->erase ( id );
	DeleteContext ( sCurrentContext );
	sCurrentContext = nullptr;
	VXHContextSetCurrent ( 0 );
}

//----------------------------------------------------------------//
lua_State* VXHContextGetLuaState () {

	VEXOLuaRuntime* runtime = GetCurrentRuntime ();
	return runtime ? runtime->GetMainState () : nullptr;
}

//----------------------------------------------------------------//
void VXHContextSetCurrent ( int id ) {

	if ( id == sCurrentContextID ) return;
	sCurrentContextID = id;

	ContextMap::iterator found = sContextMap ? sContextMap->find ( id ) : ContextMap::iterator ();
	if ( sContextMap && found != sContextMap->end ()) {
		sCurrentContext = found->second;
		VEXOGlobals::SetCurrent ( sCurrentContext->mGlobals );
	}
	else {
		sCurrentContext = nullptr;
		VEXOGlobals::SetCurrent ( nullptr );
	}
}

//----------------------------------------------------------------//
void VXHContextSetUserData ( void* userData ) {

	if ( sCurrentContext ) {
		sCurrentContext->mUserData = userData;
	}
}

//----------------------------------------------------------------//
void VXHCoreFinalize () {

	if ( !sIsInitialized ) return;

	for ( ContextMap::value_type& entry : *sContextMap ) {
		sCurrentContextID = entry.first;
		sCurrentContext = entry.second;
		DeleteContext ( entry.second );
	}
	delete sContextMap;
	sContextMap = nullptr;
	TQVfsFileSystem::Get ().Cleanup ();

	sIsInitialized = false;
	sCurrentContextID = 0;
	sCurrentContext = nullptr;
	VEXOGlobals::SetCurrent ( nullptr );
}

//----------------------------------------------------------------//
int VXHFileSetWorkingDirectory ( const char* path ) {

	return path && TQFileSys::SetCurrentPath ( path ) ? 0 : -1;
}

//----------------------------------------------------------------//
void VXHLuaRunData ( const void* data, unsigned int size, int dataType, int compression ) {

	VEXOLuaRuntime* runtime = GetCurrentRuntime ();
	if ( !runtime || !data || size == 0 ) return;
	if ( dataType != VXH_LUA_DATA_CHUNK && dataType != VXH_LUA_DATA_STRING ) return;

	const void* bytes = data;
	uint32_t length = size;
	STLString inflated;
	if ( compression == VXH_LUA_DATA_DEFLATED ) {
		if ( !InflateRaw ( data, size, inflated )) {
			VEXOPrint ( "VXHLuaRunData: the compressed chunk is corrupt; nothing was run\n" );
			return;
		}
		bytes = inflated.data ();
		length = ( uint32_t )inflated.size ();
	}

	VEXOScopedLuaState state = runtime->State ();
	if ( dataType == VXH_LUA_DATA_STRING ) {
		// The text ends at its first zero byte, and never past the data.
		const char* text = static_cast < const char* >( bytes );
		STLString source ( text, text ? strnlen ( text, length ) : 0 );
		int status = luaL_loadbuffer ( state, source.c_str (), source.size (), VEXOLuaRuntime::ENGINE_CHUNK );
		if ( !state.PrintErrors ( stdout, status )) {
			state.DebugCall ( 0, 0 );
		}
	}
	else {
		state.Run ( bytes, length, 0, 0 );
	}
}

//----------------------------------------------------------------//
void VXHLuaRunScript ( const char* fileName ) {

	VEXOLuaRuntime* runtime = GetCurrentRuntime ();
	if ( !runtime || !fileName || !TQFileSys::CheckFileExists ( fileName )) return;

	VEXOScopedLuaState state = runtime->State ();
	int status = state.LoadFile ( fileName );
	if ( !state.PrintErrors ( stdout, status )) {
		state.DebugCall ( 0, 0 );
	}
}
