// surface_dump: writes the Lua surface of the engine as scripts see it after
// the host's start-up: for every class global its kind and its bases (as the
// type records hold them), its class table (constants with their values,
// class functions) and its interface table (methods), and for every function
// how its argument check answers wrong-typed arguments, probed position by
// position. With --check FILE it compares the dump with FILE and fails,
// showing what differs.
//
// The probes of a class run in a child process, in a scratch folder, each
// call with a registry of its own made current that holds only a log
// manager: a method gets a userdata that is no engine object as self, so its
// cast stops it once its check has passed, and a class function that gets
// past its check finds none of the context's globals to act on. Whatever a
// function does anyway stays in the child.
#include "audio/VXHAudio.h"
#include "core/RTTIRecord.h"
#include "core/VEXOGlobals.h"
#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaClass.h"
#include "core/VXHCore.h"
#include "http/VXHHttp.h"
#include "luaext/VXHLuaExt.h"
#include "physics/VXHBox2D.h"
#include "platform/VEXOApplication.h"
#include "platform/VEXOReachability.h"
#include "platform/VEXORunLoop.h"
#include "scene/VXHScene.h"
#include "skeletal/VXHSpine.h"
#include "util/VXHUtil.h"
#include "vexo-iphone/VXHIos.h"

#include <lua.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <ftw.h>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// A check that fails logs one line of this form.
const char* const MISMATCH = "Param type mismatch at position %d: expected a '%63[^']' but got a '%63[^']'";
// Probing stops at this position whatever it finds.
const int MAX_POSITION = 24;
// Seconds the probes of one class may take before their child is stopped.
const unsigned CLASS_SECONDS = 60;
// Made by the class objects for every class; none checks its arguments.
const std::set < std::string > CLASS_PROTOCOL = { "extend", "getClassName", "getInterfaceTable", "new" };

// The values a probe passes, by the Lua type they stand for.
enum ProbeValue {
	NIL,
	BOOLEAN,
	LIGHT_USERDATA,
	NUMBER,
	STRING,
	TABLE,
	FUNCTION,
	USERDATA,
	COROUTINE,
};

//================================================================//
// Mismatch
//================================================================//
struct Mismatch {
	int			mPosition = 0;
	std::string	mExpected;
	std::string	mGot;
	std::string	mRaw;		// a line not of the usual form
};

typedef std::vector < Mismatch > Messages;

//----------------------------------------------------------------//
Messages ParseMessages ( const std::string& output ) {

	Messages messages;
	std::istringstream lines ( output );
	std::string line;
	while ( std::getline ( lines, line )) {
		if ( line.find ( "Param type mismatch" ) == std::string::npos ) continue;
		Mismatch mismatch;
		char expected [ 64 ];
		char got [ 64 ];
		if ( sscanf ( line.c_str (), MISMATCH, &mismatch.mPosition, expected, got ) == 3 ) {
			mismatch.mExpected = expected;
			mismatch.mGot = got;
		}
		else {
			mismatch.mRaw = line;
		}
		messages.push_back ( mismatch );
	}
	return messages;
}

//----------------------------------------------------------------//
std::string Describe ( const Messages& messages ) {

	if ( messages.empty ()) return "-";
	std::string text;
	for ( const Mismatch& mismatch : messages ) {
		if ( !text.empty ()) text += " & ";
		if ( mismatch.mRaw.empty ()) {
			text += std::to_string ( mismatch.mPosition ) + ":" + mismatch.mExpected + "<" + mismatch.mGot;
		}
		else {
			text += "'" + mismatch.mRaw + "'";
		}
	}
	return text;
}

//----------------------------------------------------------------//
// The signature letter of a Lua type name; 0 for none.
char LetterOf ( const std::string& typeName ) {

	static const std::map < std::string, char > letters = {
		{ "boolean", 'B' }, { "coroutine", 'C' }, { "function", 'F' }, { "lightuserdata", 'L' },
		{ "number", 'N' }, { "string", 'S' }, { "table", 'T' }, { "userdata", 'U' },
	};
	auto letter = letters.find ( typeName );
	return letter == letters.end () ? 0 : letter->second;
}

//----------------------------------------------------------------//
ProbeValue ValueOf ( char letter ) {

	switch ( letter ) {
		case 'B':	return BOOLEAN;
		case 'F':	return FUNCTION;
		case 'L':	return LIGHT_USERDATA;
		case 'N':	return NUMBER;
		case 'S':	return STRING;
		case 'T':	return TABLE;
		case 'U':	return USERDATA;
		default:	return COROUTINE;
	}
}

//----------------------------------------------------------------//
const Mismatch* At ( const Messages& messages, int position ) {

	for ( const Mismatch& mismatch : messages ) {
		if ( mismatch.mRaw.empty () && mismatch.mPosition == position ) return &mismatch;
	}
	return nullptr;
}

//----------------------------------------------------------------//
// True when every message is about a later position: the value at this
// position was taken.
bool AllAfter ( const Messages& messages, int position ) {

	for ( const Mismatch& mismatch : messages ) {
		if ( !mismatch.mRaw.empty () || mismatch.mPosition <= position ) return false;
	}
	return true;
}

//----------------------------------------------------------------//
// A function's C pointer and upvalues, or the Lua function itself: two
// entries with one identity answer alike.
std::string IdentityOf ( lua_State* L, int idx ) {

	std::ostringstream identity;
	if ( !lua_iscfunction ( L, idx )) {
		identity << "lua " << lua_topointer ( L, idx );
		return identity.str ();
	}
	identity << "c " << ( void* )lua_tocfunction ( L, idx );
	for ( int i = 1; lua_getupvalue ( L, idx, i ); ++i ) {
		int type = lua_type ( L, -1 );
		identity << " " << lua_typename ( L, type ) << ":";
		if ( type == LUA_TNUMBER ) identity << lua_tonumber ( L, -1 );
		else if ( type == LUA_TSTRING ) identity << lua_tostring ( L, -1 );
		else if ( type == LUA_TBOOLEAN ) identity << lua_toboolean ( L, -1 );
		else identity << lua_topointer ( L, -1 );
		lua_pop ( L, 1 );
	}
	return identity.str ();
}

//================================================================//
// Prober
//================================================================//
// Runs in the child: calls a function with probe arguments and reads back
// what its check logged.
class Prober {
public:

	//----------------------------------------------------------------//
	Prober ( const char* scratch ) :
		mLogPath ( std::string ( scratch ) + "/probe.log" ) {
	}

	//----------------------------------------------------------------//
	// The signature the function at idx answers with, one letter per
	// position (lower case: nil is taken too; '*': anything), then what
	// did not fit that form.
	std::string Probe ( lua_State* L, int idx ) {

		this->mFunction = lua_gettop ( L ) + 1;
		lua_pushvalue ( L, idx );

		std::string signature;
		std::string odd;
		std::vector < ProbeValue > args;
		int lastMessage = 0;

		for ( int position = 1; position <= MAX_POSITION && position <= lastMessage + 1; ++position ) {

			args.push_back ( COROUTINE );
			Messages withCoroutine = this->Call ( L, args, lastMessage );
			args.back () = NIL;
			bool noChecksLeft = withCoroutine.empty ();
			Messages withNil = noChecksLeft ? Messages () : this->Call ( L, args, lastMessage );

			const Mismatch* coroutineHere = At ( withCoroutine, position );
			const Mismatch* nilHere = At ( withNil, position );
			char letter = coroutineHere ? LetterOf ( coroutineHere->mExpected ) : 0;

			if ( letter && coroutineHere->mGot == "coroutine" && withCoroutine.size () == 1 ) {
				bool nilRefused = nilHere && nilHere->mExpected == coroutineHere->mExpected && nilHere->mGot == "nil" && withNil.size () == 1;
				bool nilTaken = !nilHere && AllAfter ( withNil, position );
				if ( nilRefused || nilTaken ) {
					signature += nilRefused ? letter : ( char )tolower ( letter );
					args.back () = ValueOf ( letter );
					continue;
				}
			}
			if ( !coroutineHere && !nilHere && AllAfter ( withCoroutine, position ) && AllAfter ( withNil, position )) {
				// Both taken: anything, or only a coroutine or nil.
				args.back () = NUMBER;
				Messages withNumber = this->Call ( L, args, lastMessage );
				const Mismatch* numberHere = At ( withNumber, position );
				if ( !numberHere && AllAfter ( withNumber, position )) {
					if ( noChecksLeft && withNumber.empty ()) break;
					signature += '*';
				}
				else if ( numberHere && numberHere->mExpected == "coroutine" && withNumber.size () == 1 ) {
					signature += 'c';
				}
				else {
					odd += " " + std::to_string ( position ) + "{number " + Describe ( withNumber ) + "}";
					signature += '?';
				}
				args.back () = COROUTINE;
				continue;
			}
			odd += " " + std::to_string ( position ) + "{coroutine " + Describe ( withCoroutine ) + ", nil " + Describe ( withNil ) + "}";
			signature += '?';
			args.back () = letter ? ValueOf ( letter ) : COROUTINE;
		}

		lua_settop ( L, this->mFunction - 1 );
		return "\"" + signature + "\"" + odd;
	}

private:

	//----------------------------------------------------------------//
	// Calls the function with the arguments; returns the mismatches it
	// logged and raises lastMessage to the farthest position among them.
	Messages Call ( lua_State* L, const std::vector < ProbeValue >& args, int& lastMessage ) {

		// Each call gets a registry of its own holding only a fresh log
		// manager, so that nothing an earlier call did to the log (closed
		// it, moved it, quietened it) hides what this one logs.
		VEXOGlobals::Create ();
		AffirmGlobal < VEXOLogMgr >()->OpenFile ( this->mLogPath.c_str ());

		lua_pushvalue ( L, this->mFunction );
		for ( ProbeValue value : args ) {
			this->PushValue ( L, value );
		}
		lua_pcall ( L, ( int )args.size (), 0, 0 );
		lua_settop ( L, this->mFunction );

		VEXOLogMgr* logMgr = GetGlobal < VEXOLogMgr >();
		if ( logMgr ) {
			fflush ( logMgr->GetFile ());
		}
		std::ifstream file ( this->mLogPath );
		std::stringstream output;
		output << file.rdbuf ();
		unlink ( this->mLogPath.c_str ());
		Messages messages = ParseMessages ( output.str ());
		for ( const Mismatch& mismatch : messages ) {
			lastMessage = std::max ( lastMessage, mismatch.mPosition );
		}
		return messages;
	}

	//----------------------------------------------------------------//
	void PushValue ( lua_State* L, ProbeValue value ) {

		static int lightTarget = 0;
		switch ( value ) {
			case NIL:				lua_pushnil ( L ); break;
			case BOOLEAN:			lua_pushboolean ( L, 1 ); break;
			case LIGHT_USERDATA:	lua_pushlightuserdata ( L, &lightTarget ); break;
			case NUMBER:			lua_pushnumber ( L, 1 ); break;
			case STRING:			lua_pushstring ( L, "probe" ); break;
			case TABLE:				lua_newtable ( L ); break;
			case FUNCTION:			luaL_loadstring ( L, "return" ); break;
			// A full userdata that is no engine object.
			case USERDATA:			lua_newuserdata ( L, 16 ); break;
			case COROUTINE:			lua_newthread ( L ); break;
		}
	}

	std::string	mLogPath;
	int			mFunction = 0;
};

//================================================================//
// dump
//================================================================//

typedef std::map < std::string, std::string > Results;	// identity -> signature

//----------------------------------------------------------------//
std::string FormatValue ( lua_State* L, int idx ) {

	char text [ 64 ];
	switch ( lua_type ( L, idx )) {
		case LUA_TNUMBER:
			snprintf ( text, sizeof ( text ), "%.17g", lua_tonumber ( L, idx ));
			return text;
		case LUA_TSTRING:
			return "\"" + std::string ( lua_tostring ( L, idx )) + "\"";
		case LUA_TBOOLEAN:
			return lua_toboolean ( L, idx ) ? "true" : "false";
		default:
			return lua_typename ( L, lua_type ( L, idx ));
	}
}

//----------------------------------------------------------------//
// Calls visit ( key, value index ) for each entry of the class's class
// table, then of its interface table (the interface flag set).
template < typename VISIT >
void VisitTables ( lua_State* L, VEXOLuaClass& luaClass, VISIT visit ) {

	VEXOLuaState state ( L );
	for ( int interface = 0; interface < 2; ++interface ) {
		int top = lua_gettop ( L );
		if ( interface ? luaClass.PushInterfaceTable ( state ) : luaClass.PushClassTable ( state )) {
			int table = lua_gettop ( L );
			lua_pushnil ( L );
			while ( lua_next ( L, table )) {
				std::string key = lua_type ( L, -2 ) == LUA_TSTRING ? lua_tostring ( L, -2 ) : "[" + FormatValue ( L, -2 ) + "]";
				visit ( key, lua_gettop ( L ), interface != 0 );
				lua_pop ( L, 1 );
			}
		}
		lua_settop ( L, top );
	}
}

//----------------------------------------------------------------//
bool IsProbed ( lua_State* L, int idx, const std::string& key, bool interface ) {
	return lua_isfunction ( L, idx ) && ( interface || !CLASS_PROTOCOL.count ( key ));
}

//----------------------------------------------------------------//
// Probes, in a child, the class's functions not probed yet, and adds what
// they answer to results.
void ProbeClass ( lua_State* L, VEXOLuaClass& luaClass, const char* scratch, Results& results ) {

	bool unprobed = false;
	VisitTables ( L, luaClass, [ & ]( const std::string& key, int idx, bool interface ) {
		unprobed = unprobed || ( IsProbed ( L, idx, key, interface ) && !results.count ( IdentityOf ( L, idx )));
	});
	if ( !unprobed ) return;

	int pipeEnds [ 2 ];
	if ( pipe ( pipeEnds ) != 0 ) {
		perror ( "surface_dump: pipe" );
		exit ( 2 );
	}
	fflush ( stdout );
	fflush ( stderr );
	pid_t child = fork ();
	if ( child < 0 ) {
		perror ( "surface_dump: fork" );
		exit ( 2 );
	}

	if ( child == 0 ) {
		close ( pipeEnds [ 0 ]);
		int quiet = open ( "/dev/null", O_WRONLY );
		dup2 ( quiet, STDOUT_FILENO );
		dup2 ( quiet, STDERR_FILENO );
		alarm ( CLASS_SECONDS );

		// The functions are kept first and probed after the walk: a probe
		// may change the tables.
		std::vector < std::string > found;
		lua_newtable ( L );
		int kept = lua_gettop ( L );
		VisitTables ( L, luaClass, [ & ]( const std::string& key, int idx, bool interface ) {
			if ( !IsProbed ( L, idx, key, interface )) return;
			std::string identity = IdentityOf ( L, idx );
			if ( results.count ( identity )) return;
			results [ identity ] = "";
			found.push_back ( identity );
			lua_pushvalue ( L, idx );
			lua_rawseti ( L, kept, ( int )found.size ());
		});
		Prober prober ( scratch );
		std::string text;
		for ( size_t i = 0; i < found.size (); ++i ) {
			lua_rawgeti ( L, kept, ( int )i + 1 );
			text += found [ i ] + '\t' + prober.Probe ( L, lua_gettop ( L )) + '\n';
			lua_settop ( L, kept );
		}
		const char* cursor = text.data ();
		size_t left = text.size ();
		while ( left > 0 ) {
			ssize_t written = write ( pipeEnds [ 1 ], cursor, left );
			if ( written <= 0 ) _exit ( 1 );
			cursor += written;
			left -= ( size_t )written;
		}
		_exit ( 0 );
	}

	close ( pipeEnds [ 1 ]);
	std::string text;
	char buffer [ 4096 ];
	ssize_t count;
	while (( count = read ( pipeEnds [ 0 ], buffer, sizeof ( buffer ))) != 0 ) {
		if ( count < 0 ) {
			if ( errno == EINTR ) continue;
			break;
		}
		text.append ( buffer, ( size_t )count );
	}
	close ( pipeEnds [ 0 ]);
	int status = 0;
	waitpid ( child, &status, 0 );
	if ( !WIFEXITED ( status ) || WEXITSTATUS ( status ) != 0 ) {
		fprintf ( stderr, "surface_dump: the probes of %s did not finish\n", luaClass.GetClassName ());
	}

	std::istringstream lines ( text );
	std::string line;
	while ( std::getline ( lines, line )) {
		size_t tab = line.find ( '\t' );
		if ( tab != std::string::npos ) {
			results [ line.substr ( 0, tab )] = line.substr ( tab + 1 );
		}
	}
}

//----------------------------------------------------------------//
const char* NameOf ( RTTIRecord& record ) {
	return *record.GetName () ? record.GetName () : "?";
}

//----------------------------------------------------------------//
// "TYPE <- BASE, BASE" for the record and each record it reaches, once.
void DumpRecords ( RTTIRecord& record, std::map < RTTIRecord*, std::string >& records ) {

	if ( records.count ( &record )) return;
	std::string line = std::string ( NameOf ( record )) + " <-";
	for ( uint32_t i = 0; RTTIRecord* base = record.GetBase ( i ); ++i ) {
		line += i ? ", " : " ";
		line += NameOf ( *base );
	}
	records [ &record ] = line;
	for ( uint32_t i = 0; RTTIRecord* base = record.GetBase ( i ); ++i ) {
		DumpRecords ( *base, records );
	}
}

//----------------------------------------------------------------//
std::string Dump ( lua_State* L, const char* scratch ) {

	std::map < std::string, VEXOLuaClass* > classes;
	VEXOGlobals* globals = VEXOGlobals::GetCurrent ();
	for ( uint32_t id = 0; id < globals->GetCapacity (); ++id ) {
		const VEXOGlobalPair* pair = globals->GetPair ( id );
		VEXOLuaClass* luaClass = pair && pair->mObject ? pair->mObject->AsType < VEXOLuaClass >() : nullptr;
		if ( luaClass && *luaClass->GetClassName ()) {
			classes [ luaClass->GetClassName ()] = luaClass;
		}
	}

	Results results;
	std::map < RTTIRecord*, std::string > records;
	std::ostringstream dump;
	for ( auto& entry : classes ) {

		VEXOLuaClass& luaClass = *entry.second;
		ProbeClass ( L, luaClass, scratch, results );

		dump << entry.first << ( luaClass.GetSingleton () ? " singleton\n" : " factory\n" );
		RTTIRecord& record = luaClass.GetInstanceRecord ();
		DumpRecords ( record, records );
		const std::string& bases = records [ &record ];
		dump << "\tbases" << bases.substr ( bases.find ( " <-" ) + 3 ) << "\n";

		std::map < std::string, std::string > rows [ 2 ];
		VisitTables ( L, luaClass, [ & ]( const std::string& key, int idx, bool interface ) {
			std::string row = ( interface ? "\t:" : "\t." ) + key;
			if ( IsProbed ( L, idx, key, interface )) {
				row += " " + results [ IdentityOf ( L, idx )];
			}
			else if ( !lua_isfunction ( L, idx )) {
				row += " = " + FormatValue ( L, idx );
			}
			rows [ interface ][ key ] = row;
		});
		for ( auto& table : rows ) {
			for ( auto& row : table ) {
				dump << row.second << "\n";
			}
		}
	}

	std::set < std::string > lines;
	for ( auto& record : records ) {
		lines.insert ( record.second );
	}
	dump << "\ntype records\n";
	for ( const std::string& line : lines ) {
		dump << "\t" << line << "\n";
	}
	return dump.str ();
}

//----------------------------------------------------------------//
int RemoveEntry ( const char* path, const struct stat*, int, struct FTW* ) {
	return remove ( path );
}

//----------------------------------------------------------------//
// The lines only one side has, the first few of each.
int Check ( const std::string& dump, const std::string& reference, const char* referencePath ) {

	if ( reference == dump ) return 0;

	std::multiset < std::string > expected;
	std::multiset < std::string > actual;
	std::string line;
	std::istringstream expectedLines ( reference );
	while ( std::getline ( expectedLines, line )) expected.insert ( line );
	std::istringstream actualLines ( dump );
	while ( std::getline ( actualLines, line )) actual.insert ( line );

	fprintf ( stderr, "The Lua surface differs from %s.\nWhen the change is meant, write the new surface there: surface_dump > %s\n\n", referencePath, referencePath );
	int shown = 0;
	for ( const std::string& row : expected ) {
		if ( !actual.count ( row ) && shown++ < 40 ) fprintf ( stderr, "- %s\n", row.c_str ());
	}
	for ( const std::string& row : actual ) {
		if ( !expected.count ( row ) && shown++ < 80 ) fprintf ( stderr, "+ %s\n", row.c_str ());
	}
	if ( shown == 0 ) fprintf ( stderr, "(the same lines in another order)\n" );
	return 1;
}

} // namespace

//----------------------------------------------------------------//
// The context is set up as the host's view sets it up, without its input,
// screen and GL steps, which add no class.
int main ( int argc, char** argv ) {

	const char* referencePath = ( argc == 3 && strcmp ( argv [ 1 ], "--check" ) == 0 ) ? argv [ 2 ] : nullptr;
	if ( argc != 1 && !referencePath ) {
		fprintf ( stderr, "usage: surface_dump [ --check REFERENCE ]\n" );
		return 2;
	}

	// Read first: the dump works in a scratch folder.
	std::stringstream reference;
	if ( referencePath ) {
		std::ifstream file ( referencePath );
		if ( !file ) {
			fprintf ( stderr, "surface_dump: cannot read %s\n", referencePath );
			return 2;
		}
		reference << file.rdbuf ();
	}

	char scratch [] = "/tmp/vexo_surface_XXXXXX";
	if ( !mkdtemp ( scratch )) {
		perror ( "surface_dump: mkdtemp" );
		return 2;
	}

	// A fixed device, so that the environment the platform layer fills is
	// the same on every machine.
	VEXORunLoop runLoop;
	VEXOApplication::Config config;
	config.mHeadless = true;
	VEXOApplication application ( runLoop, VEXODeviceProfile (), config );
	application.SetReachability ( std::make_unique < VEXOReachabilityFake >());

	VXHContextCreate ();
	VXHUtilContextInit ();
	VXHSceneContextInit ();
	VXHHttpContextInit ();
	VXHLuaExtOpenSql ();
	VXHLuaExtOpenCurl ();
	VXHLuaExtOpenCrypto ();
	VXHLuaExtOpenSocket ();
	VXHBox2DContextInit ();
	VXHSpineContextInit ();
	VXHKwobContextInit ();
	VXHSamplerContextInit ();
	VXHIosContextInit ( &application );
	VXHFileSetWorkingDirectory ( scratch );

	std::string dump = Dump ( VXHContextGetLuaState (), scratch );

	VXHCoreFinalize ();
	nftw ( scratch, &RemoveEntry, 16, FTW_DEPTH | FTW_PHYS );

	if ( referencePath ) return Check ( dump, reference.str (), referencePath );
	fwrite ( dump.data (), 1, dump.size (), stdout );
	return 0;
}
