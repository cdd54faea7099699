// VEXOLuaRuntime: the Lua VM of a context, its allocator, the runtime module
// "vexo" and the diagnostics built on them.
#include "core/VEXOLuaRuntime.h"

#include "core/VEXOGlobals.h"
#include "core/VEXOLog.h"
#include "core/VEXOLuaObject.h"
#include "core/VEXOLuaVM.h"

#include <lualib.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// How long a traceback function may run on the stop's error before the stop
// reaches it too: time to report, not to loop.
const std::chrono::milliseconds TRACING_GRACE ( 500 );

// The error UnwindScripts raises is this address, as light userdata.
const char sUnwindError = 0;

//----------------------------------------------------------------//
void PushUnwindError ( lua_State* L ) {
	lua_pushlightuserdata ( L, const_cast < char* >( &sUnwindError ));
}

// Printed as the address of values that have none of their own.
const char sNilValue = 0;
const char sBooleanValue = 0;
const char sNumberValue = 0;

typedef std::set < const void* > Visited;

//----------------------------------------------------------------//
// The text of the value at idx by the global "tostring"; fallback when that fails.
STLString ToString ( lua_State* L, int idx, const char* fallback ) {

	idx = ( idx < 0 && idx > LUA_REGISTRYINDEX ) ? lua_gettop ( L ) + idx + 1 : idx;
	STLString text = fallback;
	lua_getglobal ( L, "tostring" );
	lua_pushvalue ( L, idx );
	if ( lua_pcall ( L, 1, 1, 0 ) == 0 && lua_isstring ( L, -1 )) {
		size_t size;
		const char* result = lua_tolstring ( L, -1, &size );
		text = STLString ( result, size );
	}
	lua_pop ( L, 1 );
	return text;
}

//----------------------------------------------------------------//
// Strings and numbers by their own text, anything else by "tostring".
STLString KeyText ( lua_State* L, int idx ) {

	int type = lua_type ( L, idx );
	if ( type == LUA_TSTRING || type == LUA_TNUMBER ) {
		lua_pushvalue ( L, idx );	// a copy, so the key itself is not converted
		size_t size;
		const char* text = lua_tolstring ( L, -1, &size );
		STLString result ( text, size );
		lua_pop ( L, 1 );
		return result;
	}
	return ToString ( L, idx, "?" );
}

//----------------------------------------------------------------//
// Tables nested deeper than this are shown by their header and a note: past
// it a dump is no use to read, and the walk must not run out of C stack.
const int MAX_DUMP_DEPTH = 100;

void DumpValue ( lua_State* L, int idx, const STLString& name, bool recurse, Visited& visited, int depth = 0 ) {

	idx = ( idx < 0 && idx > LUA_REGISTRYINDEX ) ? lua_gettop ( L ) + idx + 1 : idx;
	int type = lua_type ( L, idx );
	const void* address = lua_topointer ( L, idx );

	switch ( type ) {

		case LUA_TNIL:
			printf ( "%p <nil> %s", ( const void* )&sNilValue, name.c_str ());
			break;

		case LUA_TBOOLEAN:
			printf ( "%p <bool> %s = %s", ( const void* )&sBooleanValue, name.c_str (), lua_toboolean ( L, idx ) ? "true" : "false" );
			break;

		case LUA_TLIGHTUSERDATA:
			printf ( "%p <pointer> %s", address, name.c_str ());
			break;

		case LUA_TNUMBER:
			printf ( "%p <number> %s = %f", ( const void* )&sNumberValue, name.c_str (), lua_tonumber ( L, idx ));
			break;

		case LUA_TSTRING:
			printf ( "%p <string> %s = \"%s\"", ( const void* )lua_tostring ( L, idx ), name.c_str (), lua_tostring ( L, idx ));
			break;

		case LUA_TFUNCTION:
			printf ( "%p <%s> %s", address, lua_iscfunction ( L, idx ) ? "C function" : "Lua function", name.c_str ());
			break;

		case LUA_TTHREAD:
			printf ( "%p <thread> %s", address, name.c_str ());
			break;

		case LUA_TUSERDATA:
			printf ( "%p <userdata> %s", address, name.c_str ());
			if ( recurse ) {
				printf ( "\n\t%s", ToString ( L, idx, "?" ).c_str ());
			}
			break;

		case LUA_TTABLE: {
			if ( visited.count ( address )) {
				printf ( "%p <table> %s (see above)\n", address, name.c_str ());
				return;
			}
			visited.insert ( address );
			if ( recurse && depth >= MAX_DUMP_DEPTH ) {
				printf ( "%p <table> %s (nested deeper than %d levels: not expanded)\n", address, name.c_str (), MAX_DUMP_DEPTH );
				return;
			}
			printf ( "%p <table> %s\n", address, name.c_str ());
			// Each level takes three slots; a nesting deeper than the stack
			// allows is not expanded further.
			if ( !recurse || !lua_checkstack ( L, 4 )) return;
			lua_pushnil ( L );
			while ( lua_next ( L, idx )) {
				STLString childName = name + "." + KeyText ( L, -2 );
				DumpValue ( L, -1, childName, true, visited, depth + 1 );
				lua_pop ( L, 1 );
			}
			return;
		}

		default:
			printf ( "*** Unexpected type: %d ***", type );
			break;
	}
	printf ( "\n" );
}

//----------------------------------------------------------------//
bool IsIdentifier ( const char* text, size_t size ) {

	if ( size == 0 ) return false;
	for ( size_t i = 0; i < size; ++i ) {
		unsigned char c = ( unsigned char )text [ i ];
		if ( !isalnum ( c ) && c != '_' ) return false;
	}
	return true;
}

typedef std::vector < VEXOLuaObject* > LeakGroup;

//----------------------------------------------------------------//
// Writes every path from the value at idx that reaches an object of the group.
void FindReferences ( lua_State* L, int idx, const STLString& path, int visited, FILE* file, const LeakGroup& group ) {

	idx = ( idx < 0 && idx > LUA_REGISTRYINDEX ) ? lua_gettop ( L ) + idx + 1 : idx;
	int type = lua_type ( L, idx );
	// Only values that can lead further are marked; numbers could be NaN,
	// which no table takes as a key.
	if ( type != LUA_TTABLE && type != LUA_TFUNCTION && type != LUA_TUSERDATA ) return;
	if ( !lua_checkstack ( L, 6 )) return;

	lua_pushvalue ( L, idx );
	lua_rawget ( L, visited );
	bool seen = !lua_isnil ( L, -1 );
	lua_pop ( L, 1 );
	if ( seen ) return;
	lua_pushvalue ( L, idx );
	lua_pushboolean ( L, 1 );
	lua_rawset ( L, visited );

	if ( type == LUA_TUSERDATA ) {
		VEXOLuaObject* object = VEXOLuaState ( L ).GetLuaObjectBase ( idx );
		for ( VEXOLuaObject* member : group ) {
			if ( object && member == object ) {
				fprintf ( file, "\tLua Ref: %s = %s <%p>\n", path.c_str (), member->TypeName (), ( void* )member );
			}
		}
	}
	else if ( type == LUA_TFUNCTION ) {
		for ( int n = 1; const char* upvalue = lua_getupvalue ( L, idx, n ); ++n ) {
			STLString upvaluePath;
			upvaluePath.write ( "%s(%s)", path.c_str (), upvalue );
			FindReferences ( L, -1, upvaluePath, visited, file, group );
			lua_pop ( L, 1 );
		}
		return;
	}
	else {
		lua_pushnil ( L );
		while ( lua_next ( L, idx )) {
			STLString childPath;
			if ( lua_type ( L, -2 ) == LUA_TSTRING ) {
				size_t size;
				const char* key = lua_tolstring ( L, -2, &size );
				if ( IsIdentifier ( key, size )) {
					childPath.write ( "%s.%s", path.c_str (), key );
				}
				else {
					childPath.write ( "%s[\"%s\"]", path.c_str (), key );
				}
			}
			else {
				childPath.write ( "%s[%s]", path.c_str (), ToString ( L, -2, "?" ).c_str ());
			}
			FindReferences ( L, -1, childPath, visited, file, group );
			lua_pop ( L, 1 );
		}
	}

	if ( lua_getmetatable ( L, idx )) {
		FindReferences ( L, -1, path + "~mt", visited, file, group );
		lua_pop ( L, 1 );
	}
}

} // namespace

// The functions of the "vexo" module and the traceback handlers.
struct VEXOLuaRuntime::Handlers {

	//----------------------------------------------------------------//
	// The traceback function as installed: upvalue 1 is the one it was given,
	// upvalue 2 the runtime. A function that returns nothing leaves the error
	// as it was.
	static int _callTraceback ( lua_State* L ) {

		VEXOLuaRuntime* runtime = static_cast < VEXOLuaRuntime* >( lua_touserdata ( L, lua_upvalueindex ( 2 )));
		lua_settop ( L, 1 );
		if ( IsUnwindError ( L, 1 ) || runtime->IsCaughtByLoad ( L )) return 1;
		runtime->NotifyError ( L );

		lua_pushvalue ( L, lua_upvalueindex ( 1 ));
		lua_pushvalue ( L, 1 );
		if ( !runtime->mTracing++ ) {
			runtime->mTracingSince = std::chrono::steady_clock::now ();
		}
		int status = lua_pcall ( L, 1, 1, 0 );
		runtime->mTracing--;
		if ( status != 0 ) {
			// Stopped past its grace, after the stop was reported: the stop's error.
			bool stopped = IsUnwindError ( L, -1 ) && !runtime->mStopMessage.empty ();
			const char* failure = stopped ? runtime->mStopMessage.c_str () : lua_isstring ( L, -1 ) ? lua_tostring ( L, -1 ) : "(error object is not a string)";
			const char* message = lua_isstring ( L, 1 ) ? lua_tostring ( L, 1 ) : "(error object is not a string)";
			STLString trace = VEXOLuaState ( L ).GetStackTrace ( 1 );
			VEXOPrint ( "%s\n%serror in the traceback function: %s\n", message, trace.c_str (), failure );
			lua_settop ( L, 1 );
		}
		else if ( lua_isnil ( L, -1 )) {
			lua_settop ( L, 1 );
		}
		return 1;
	}

	//----------------------------------------------------------------//
	// The state's interrupt: runs before each instruction of every thread
	// while scripts unwind or a stop is in force (from the first jump back,
	// call or return after it was set), and raises its error once
	// it has returned, where hooks are on, so an error handler that gets the
	// error and runs on (an xpcall handler, the traceback function past its
	// grace) is stopped in turn. The first stopped script gets the stop's
	// error at the line it is on (level 0: the interrupt has no frame of its
	// own), and whatever runs after it the same error until it has reached
	// the engine's protection and been reported.
	static int _stopHook ( lua_State* L ) {

		void* owner = nullptr;
		lua_getallocf ( L, &owner );
		VEXOLuaRuntime* runtime = static_cast < VEXOLuaRuntime* >( owner );
		if ( runtime->mUnwinding ) {
			PushUnwindError ( L );
			return 1;
		}
		const char* reason = runtime->mInterruptReason.load ();
		if ( !reason ) return 0;
		if ( runtime->mTracing && std::chrono::steady_clock::now () - runtime->mTracingSince < TRACING_GRACE ) return 0;
		if ( runtime->mStopReported ) {
			PushUnwindError ( L );
			return 1;
		}
		if ( runtime->mStopMessage.empty ()) {
			runtime->mInterrupted = true;
			luaL_where ( L, 0 );
			lua_pushfstring ( L, "the script was stopped by %s", reason );
			lua_concat ( L, 2 );
			runtime->mStopMessage = lua_tostring ( L, -1 );
		}
		else {
			lua_pushlstring ( L, runtime->mStopMessage.data (), runtime->mStopMessage.size ());
		}
		return 1;
	}

	//----------------------------------------------------------------//
	// vexo.debugCall ( ..., func )
	static int _debugCall ( lua_State* L ) {

		VEXOLuaState state ( L );
		lua_pushvalue ( L, -1 );
		state.DebugCall ( 0, 0 );
		return 0;
	}

	//----------------------------------------------------------------//
	// vexo.deleteLuaData ( object )
	static int _deleteLuaData ( lua_State* L ) {

		VEXOLuaState state ( L );
		VEXOLuaObject* object = state.GetLuaObjectBase ( 1 );
		if ( !object ) return 0;

		if ( object->GetRefCount ()) {
			VEXOPrint ( "WARNING: deleteLuaData: %s <%p> is still held by the engine; it is deleted when released\n", object->TypeName (), ( void* )object );
		}

		// Its Lua side goes now, tables and all: an object nobody else holds
		// dies at once, a held one when its last holder lets go.
		VEXOLuaObject::ReleaseUserdataAt ( L, 1, false );

		VEXOLuaObject::DetachUserdataAt ( L, 1 );
		return 0;
	}

	//----------------------------------------------------------------//
	// vexo.dump ( name, value [, recurse ] )
	static int _dump ( lua_State* L ) {

		VEXOLuaState state ( L );
		if ( !state.CheckParams ( 1, "S.", true )) return 0;

		STLString name = state.GetValue < STLString >( 1, "" );
		bool recurse = state.GetValue < bool >( 3, true );
		lua_settop ( L, 2 );
		Visited visited;
		DumpValue ( L, 2, name, recurse, visited );
		return 0;
	}

	//----------------------------------------------------------------//
	// vexo.dumpStack ( [ recurse ] )
	static int _dumpStack ( lua_State* L ) {

		bool recurse = VEXOLuaState ( L ).GetValue < bool >( 1, true );
		VEXOLuaVM::VisitStack ( L, &DumpSlot, &recurse );
		return 0;
	}

	//----------------------------------------------------------------//
	static void DumpSlot ( lua_State* L, int slot, void* recurse ) {
		printf ( "stack [ %d ] ", slot );
		Visited visited;
		DumpValue ( L, -1, "", *static_cast < bool* >( recurse ), visited );
	}

	//----------------------------------------------------------------//
	// require "vexo": registers the module table under the name it is given.
	static int _loadModule ( lua_State* L ) {

		static const luaL_Reg functions [] = {
			{ "debugCall",		_debugCall },
			{ "deleteLuaData",	_deleteLuaData },
			{ "dump",			_dump },
			{ "dumpStack",		_dumpStack },
			{ "traceback",		_traceback },
			{ nullptr, nullptr },
		};

		const char* name = lua_type ( L, 1 ) == LUA_TSTRING ? lua_tostring ( L, 1 ) : "vexo";
		luaL_register ( L, name, functions );
		return 1;
	}

	//----------------------------------------------------------------//
	// vexo.traceback ( message ): the error handler of every protected call.
	static int _traceback ( lua_State* L ) {

		FILE* file = VEXOErrorFile ( stdout );

		int type = lua_type ( L, 1 );
		if ( type == LUA_TSTRING || type == LUA_TNUMBER ) {
			fprintf ( file, "%s\n", lua_tostring ( L, 1 ));
		}
		VEXOLuaState ( L ).PrintStackTrace ( file, TraceLevel ( L, 0 ));
		return 0;
	}
};

//================================================================//
// VEXOLuaRuntime
//================================================================//

//----------------------------------------------------------------//
// The allocator charges the runtime that owns the state, whichever context
// is current.
void* VEXOLuaRuntime::Alloc ( void* userData, void* ptr, size_t oldSize, size_t newSize ) {

	VEXOLuaRuntime* runtime = static_cast < VEXOLuaRuntime* >( userData );

	if ( newSize == 0 ) {
		runtime->mAllocatedBytes -= ( uint32_t )oldSize;
		free ( ptr );
		return nullptr;
	}

	void* block = realloc ( ptr, newSize );
	if ( !block ) return nullptr;	// Lua keeps the old block and raises a memory error

	if ( runtime->mAllocLog ) {
		printf ( "Lua alloc: %d\n", ( int )newSize );
	}
	runtime->mAllocatedBytes += ( uint32_t )( newSize - oldSize );
	return block;
}

//----------------------------------------------------------------//
// Every handler's prologue asks.
VEXOLuaRuntime* VEXOLuaRuntime::OwnerOf ( lua_State* L ) {
	return static_cast < VEXOLuaRuntime* >( VEXOLuaVM::AllocatorData ( L, &Alloc ));
}

//----------------------------------------------------------------//
void VEXOLuaRuntime::BuildHistogram ( Histogram& histogram ) {

	for ( VEXOLuaObject* object : this->mTrackedObjects ) {
		histogram [ object->TypeName ()]++;
	}
}

//----------------------------------------------------------------//
void VEXOLuaRuntime::ClearObjectStackTrace ( VEXOLuaObject* object ) {

	this->mLeakStackTraces.erase ( object );
}

bool VEXOLuaRuntime::sHashSeeded = false;
uint64_t VEXOLuaRuntime::sHashSeed = 0;
std::mutex VEXOLuaRuntime::sInterruptLock;
VEXOLuaRuntime* VEXOLuaRuntime::sInterruptible = nullptr;

//----------------------------------------------------------------//
void VEXOLuaRuntime::CancelInterrupt () {

	std::lock_guard < std::mutex > lock ( sInterruptLock );
	VEXOLuaRuntime* runtime = sInterruptible;
	if ( !runtime ) return;
	runtime->mInterruptsClosed = true;
	runtime->mInterruptReason = nullptr;
	runtime->mStopMessage.clear ();
	runtime->mStopReported = false;
	runtime->ClearUnneededInterrupt ();
}

//----------------------------------------------------------------//
void VEXOLuaRuntime::ClearUnneededInterrupt () {

	if ( this->mMainState.mState && !this->mUnwinding && !this->mInterruptReason.load ()) {
		lua_interrupt ( this->mMainState.mState, nullptr );
	}
}

//----------------------------------------------------------------//
void VEXOLuaRuntime::Close () {

	if ( !this->mMainState.mState ) return;

	{
		std::lock_guard < std::mutex > lock ( sInterruptLock );
		if ( sInterruptible == this ) {
			sInterruptible = nullptr;
		}
	}

	// Its key would otherwise outlive the table it points into.
	this->mTraceback.Clear ();
	this->mWeakRefTable.Release ( this->mMainState.mState );
	this->mStrongRefTable.Release ( this->mMainState.mState );
	lua_close ( this->mMainState.mState );
	this->mMainState.mState = nullptr;
}

//----------------------------------------------------------------//
void VEXOLuaRuntime::DeregisterObject ( VEXOLuaObject& object ) {

	if ( this->mObjectCount ) {
		this->mObjectCount--;
	}
	if ( this->mHistogramEnabled ) {
		this->mTrackedObjects.erase ( &object );
	}
}

//----------------------------------------------------------------//
VEXOLuaRuntime* VEXOLuaRuntime::GetOpen () {

	VEXOLuaRuntime* runtime = GetGlobal < VEXOLuaRuntime >();
	return runtime && runtime->IsOpen () ? runtime : nullptr;
}

//----------------------------------------------------------------//
void VEXOLuaRuntime::ForceGarbageCollection () {

	lua_State* L = this->mMainState.mState;
	if ( !L ) return;

	// Collecting can free objects whose own release frees more Lua data, so
	// repeat until a pass changes nothing.
	uint32_t bytes;
	uint32_t objects;
	do {
		bytes = this->mAllocatedBytes;
		objects = this->mObjectCount;
		lua_gc ( L, LUA_GCCOLLECT, 0 );
	} while ( bytes != this->mAllocatedBytes || objects != this->mObjectCount );
}

//----------------------------------------------------------------//
void VEXOLuaRuntime::LoadLibs ( const char* name ) {

	lua_State* L = this->mMainState.mState;
	if ( !L ) return;

	luaL_openlibs ( L );
	static const char* const loaders [] = { "load", "loadstring", "loadfile" };
	for ( int i = 0; i < 3; ++i ) {
		lua_getglobal ( L, loaders [ i ]);
		this->mLoaders [ i ] = lua_tocfunction ( L, -1 );
		lua_pop ( L, 1 );
	}
	this->mMainState.RegisterModule ( Handlers::_loadModule, name, true );

	lua_pushcfunction ( L, Handlers::_traceback );
	this->SetTraceback ( L, -1 );
	lua_pop ( L, 1 );
}

//----------------------------------------------------------------//
// The state's interrupt is the one part of Lua made safe to set while the
// state runs on another thread: the interpreter reads it atomically at every
// jump back, call and return, and its release store publishes the reason
// stored before it.
void VEXOLuaRuntime::InterruptRunning ( const char* reason ) {

	std::lock_guard < std::mutex > lock ( sInterruptLock );
	VEXOLuaRuntime* runtime = sInterruptible;
	if ( !runtime || !runtime->mMainState.mState || runtime->mInterruptsClosed ) return;
	runtime->mInterruptReason = reason;
	lua_interrupt ( runtime->mMainState.mState, Handlers::_stopHook );
}

//----------------------------------------------------------------//
VEXOScopedLuaState VEXOLuaRuntime::Open () {

	this->Close ();

	lua_State* L = sHashSeeded ? lua_newstateseeded ( Alloc, this, sHashSeed ) : lua_newstate ( Alloc, this );
	this->mMainState.mState = L;
	if ( L ) {
		lua_atpanic ( L, Panic );
		this->mWeakRefTable.Init ( L, true );
		this->mStrongRefTable.Init ( L, false );
		std::lock_guard < std::mutex > lock ( sInterruptLock );
		sInterruptible = this;
		this->mInterruptsClosed = false;
		this->mInterruptReason = nullptr;
		this->mStopMessage.clear ();
		this->mStopReported = false;
	}
	return VEXOScopedLuaState ( L );
}

//----------------------------------------------------------------//
int VEXOLuaRuntime::Panic ( lua_State* L ) {

	VEXOLuaState ( L ).PrintStackTrace ( stdout, 1 );
	const char* message = lua_tostring ( L, -1 );
	fprintf ( stderr, "PANIC: unprotected error in call to Lua API (%s)\n", message ? message : "?" );
	return 0;
}

//----------------------------------------------------------------//
void VEXOLuaRuntime::PushHistogram ( lua_State* L ) {

	if ( !this->mHistogramEnabled ) {
		lua_pushnil ( L );
		return;
	}
	Histogram histogram;
	this->BuildHistogram ( histogram );

	lua_newtable ( L );
	for ( const auto& entry : histogram ) {
		lua_pushlstring ( L, entry.first.data (), entry.first.size ());
		lua_pushnumber ( L, entry.second );
		lua_rawset ( L, -3 );
	}
}

//----------------------------------------------------------------//
// Compiling a chunk runs under the error function of the call around it, yet
// load, loadstring and loadfile hand the error to the script as a result.
bool VEXOLuaRuntime::IsCaughtByLoad ( lua_State* L ) const {

	lua_Debug frame;
	for ( int level = 1; lua_getstack ( L, level, &frame ); ++level ) {
		lua_getinfo ( L, "f", &frame );
		lua_CFunction function = lua_tocfunction ( L, -1 );
		lua_pop ( L, 1 );
		if ( !function ) continue;
		for ( lua_CFunction loader : this->mLoaders ) {
			if ( loader && function == loader ) return true;
		}
	}
	return false;
}

//----------------------------------------------------------------//
bool VEXOLuaRuntime::IsUnwindError ( lua_State* L, int idx ) {
	return lua_islightuserdata ( L, idx ) && lua_touserdata ( L, idx ) == &sUnwindError;
}

//----------------------------------------------------------------//
void VEXOLuaRuntime::NotifyError ( lua_State* L ) {

	if ( this->mErrorObserver ) {
		this->mErrorObserver ( L );
	}
}

//----------------------------------------------------------------//
bool VEXOLuaRuntime::PushTraceback ( lua_State* L ) {

	if ( this->mTraceback.IsNil ()) return false;
	if ( this->mTraceback.PushRef ( L )) return true;
	lua_pop ( L, 1 );
	return false;
}

//----------------------------------------------------------------//
void VEXOLuaRuntime::RegisterObject ( VEXOLuaObject& object ) {

	this->mObjectCount++;
	if ( this->mHistogramEnabled ) {
		this->mTrackedObjects.insert ( &object );
	}
}

//----------------------------------------------------------------//
void VEXOLuaRuntime::ReportHistogram ( FILE* file ) {

	if ( !this->mHistogramEnabled || !file ) return;

	Histogram histogram;
	this->BuildHistogram ( histogram );
	uint32_t tracked = ( uint32_t )this->mTrackedObjects.size ();

	fprintf ( file, "tracking %d of %d allocated VEXOObjects\n", ( int )tracked, ( int )this->mObjectCount );
	for ( const auto& entry : histogram ) {
		float percent = (( float )entry.second / ( float )tracked ) * 100.0f;
		fprintf ( file, "%-32.32s %d (%.2f%% of %d)\n", entry.first.c_str (), ( int )entry.second, percent, ( int )tracked );
	}
}

//----------------------------------------------------------------//
void VEXOLuaRuntime::ReportLeaksFormatted ( FILE* file ) {

	lua_State* L = this->mMainState.mState;
	if ( !L || !file ) return;

	this->ForceGarbageCollection ();

	// Objects in address order (the map's), groups in ascending trace order.
	std::map < STLString, LeakGroup > groups;
	for ( const auto& entry : this->mLeakStackTraces ) {
		groups [ entry.second ].push_back ( entry.first );
	}

	VEXOScopedLuaState state ( L );
	fprintf ( file, "-- BEGIN LUA OBJECT LEAKS --\n" );
	for ( const auto& group : groups ) {

		fprintf ( file, "Allocation: %lu x %s\n", ( unsigned long )group.second.size (), group.second.front ()->TypeName ());
		for ( VEXOLuaObject* object : group.second ) {
			fprintf ( file, "\t(%6d) %p\n", ( int )object->GetRefCount (), ( void* )object );
		}

		lua_newtable ( L );
		int visited = lua_gettop ( L );
		lua_pushvalue ( L, LUA_GLOBALSINDEX );
		FindReferences ( L, -1, "_G", visited, file, group.second );
		lua_settop ( L, visited - 1 );

		fprintf ( file, "%s\n", group.first.c_str ());
		fflush ( file );
	}
	fprintf ( file, "-- END LUA LEAKS --\n" );
}

//----------------------------------------------------------------//
void VEXOLuaRuntime::ResetLeakTracking () {

	this->mLeakStackTraces.clear ();
}

//----------------------------------------------------------------//
void VEXOLuaRuntime::SetHistogramEnabled ( bool enabled ) {

	this->mHistogramEnabled = enabled;
	if ( !enabled ) {
		this->mTrackedObjects.clear ();
	}
}

//----------------------------------------------------------------//
void VEXOLuaRuntime::SetObjectStackTrace ( VEXOLuaObject* object ) {

	if ( !this->mLeakTrackingEnabled || !object || !this->mMainState.mState ) return;
	this->mLeakStackTraces [ object ] = this->mMainState.GetStackTrace ( 1 );
}

//----------------------------------------------------------------//
int VEXOLuaRuntime::ScriptLevel ( lua_State* L ) {

	lua_Debug frame;
	for ( int level = 1; lua_getstack ( L, level, &frame ); ++level ) {
		lua_getinfo ( L, "S", &frame );
		if ( *frame.what != 'C' && strcmp ( frame.source, ENGINE_CHUNK ) != 0 ) return level;
	}
	return 0;
}

//----------------------------------------------------------------//
void VEXOLuaRuntime::SetTraceback ( lua_State* L, int idx ) {

	if ( lua_isnil ( L, idx ) || lua_isnone ( L, idx )) {
		this->mTraceback.Clear ();
		return;
	}
	lua_pushvalue ( L, idx );
	lua_pushlightuserdata ( L, this );
	lua_pushcclosure ( L, Handlers::_callTraceback, 2 );
	this->mTraceback.SetStrongRef ( L, -1 );
	lua_pop ( L, 1 );
}

//----------------------------------------------------------------//
int VEXOLuaRuntime::UnwindScripts ( lua_State* L ) {

	this->mUnwinding = true;
	lua_interrupt ( L, Handlers::_stopHook );
	PushUnwindError ( L );
	return lua_error ( L );
}

//----------------------------------------------------------------//
bool VEXOLuaRuntime::UnwoundToEngine ( lua_State* L ) {

	if ( !IsUnwindError ( L, -1 )) {
		// While a stop is in force, only its error reaches the engine, which
		// reports it.
		if ( !this->mStopMessage.empty ()) {
			this->mStopReported = true;
		}
		return false;
	}
	lua_Debug frame;
	if ( this->mUnwinding && ( !this->mMainState.mState || !lua_getstack ( this->mMainState.mState, 0, &frame ))) {
		std::lock_guard < std::mutex > lock ( sInterruptLock );
		this->mUnwinding = false;
		this->ClearUnneededInterrupt ();
	}
	return true;
}

//----------------------------------------------------------------//
VEXOScopedLuaState VEXOLuaRuntime::State () {

	return VEXOScopedLuaState ( this->mMainState.mState );
}

//----------------------------------------------------------------//
void VEXOLuaRuntime::SetHashSeed ( const uint64_t* seed ) {

	sHashSeeded = seed != nullptr;
	sHashSeed = seed ? *seed : 0;
}

//----------------------------------------------------------------//
int VEXOLuaRuntime::TraceLevel ( lua_State* L, int level ) {

	lua_Debug frame;
	if ( !lua_getstack ( L, 1, &frame )) return level;
	lua_getinfo ( L, "f", &frame );
	bool protectedCall = lua_tocfunction ( L, -1 ) == Handlers::_callTraceback;
	lua_pop ( L, 1 );
	return protectedCall ? 2 : level;
}

//----------------------------------------------------------------//
VEXOLuaRuntime::VEXOLuaRuntime () {

	this->SetType < VEXOLuaRuntime, VEXOObject >( this );
}

//----------------------------------------------------------------//
VEXOLuaRuntime::~VEXOLuaRuntime () {

	{
		std::lock_guard < std::mutex > lock ( sInterruptLock );
		if ( sInterruptible == this ) {
			sInterruptible = nullptr;
		}
	}
	lua_State* L = this->mMainState.mState;
	if ( L ) {
		// Closing collects every userdata left, destroying the objects only
		// Lua held. The runtime is no longer a global by now, so handles
		// cleared meanwhile leave Lua alone.
		lua_gc ( L, LUA_GCCOLLECT, 0 );
		lua_close ( L );
		this->mMainState.mState = nullptr;
	}
	this->mTraceback.Clear ();
	this->mWeakRefTable.Release ( nullptr );
	this->mStrongRefTable.Release ( nullptr );
	this->mTrackedObjects.clear ();
	this->mLeakStackTraces.clear ();
}
