// VEXOHost: command line, game folder and the top-level run of the game.
#include "host/VEXOHost.h"

#include "audio/VXHAudio.h"
#include "core/VEXOGlobals.h"
#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaRuntime.h"
#include "core/VXHCore.h"
#include "foundation/TQDeviceTime.h"
#include "http/VXHHttp.h"
#include "luaext/VXHLuaExt.h"
#include "platform/VEXOAudioOutputNull.h"
#include "scene/VXHScene.h"
#include "sim/VEXOAction.h"
#include "sim/VEXOActionMgr.h"
#include "host/VEXOHostView.h"
#include "host/VXHStartupScript.h"
#include "sim/VEXOInputMgr.h"
#include "sim/VEXOSensor.h"
#include "sim/VEXOSim.h"
#include "sim/VXHSim.h"
#include "util/VXHUtil.h"

#include <lua.h>
#include <lauxlib.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Set by the host's error handler when an error reaches the script's top level.
bool sTopLevelFailed = false;

// vexo.debugCall, read from the vexo module once the context exists.
lua_CFunction sDebugCall = nullptr;

// The display rate frames are paced at, and the screen the simulation layer
// is told about when no --size is given.
const double FRAME_RATE = 60.0;
const int DEFAULT_WIDTH = 320;
const int DEFAULT_HEIGHT = 480;
const int SCREEN_DPI = 163;

// Frames begun so far. Headless runs measure the simulation and the null
// audio sink by frames, not by the wall clock, so N frames always take the
// steps and play the sound of N frames, paced or not.
std::atomic < uint64_t > sFramesBegun { 0 };

//----------------------------------------------------------------//
double FrameClock () {
	return ( double )sFramesBegun.load () / FRAME_RATE;
}

//----------------------------------------------------------------//
bool ParseInt ( const char* text, int minimum, int& value ) {

	if ( !text || !*text ) return false;
	char* end;
	errno = 0;
	long number = strtol ( text, &end, 10 );
	if ( *end || errno || number < minimum || number > INT_MAX ) return false;
	value = ( int )number;
	return true;
}

//----------------------------------------------------------------//
bool ParseLogLevel ( const char* text, int& level ) {

	static const char* const names [] = { "none", "error", "warning", "status" };
	for ( int i = 0; i < 4; ++i ) {
		if ( strcmp ( text, names [ i ]) == 0 ) {
			level = i;
			return true;
		}
	}
	return ParseInt ( text, 0, level ) && level <= 3;
}

//----------------------------------------------------------------//
bool ParseSize ( const char* text, int& width, int& height ) {

	const char* cross = strchr ( text, 'x' );
	if ( !cross ) return false;
	STLString widthText ( text, ( size_t )( cross - text ));
	return ParseInt ( widthText.c_str (), 1, width ) && ParseInt ( cross + 1, 1, height );
}

//----------------------------------------------------------------//
// True when the failing code runs inside vexo.debugCall, the script's own
// way of catching an error and going on. The engine's protected calls of
// listeners and callbacks share the error handler with it, so finding the
// handler on the stack would not tell the two apart.
bool IsCaughtBelow ( lua_State* L ) {

	lua_Debug frame;
	for ( int level = 0; lua_getstack ( L, level, &frame ); ++level ) {
		lua_getinfo ( L, "f", &frame );
		bool found = sDebugCall && lua_tocfunction ( L, -1 ) == sDebugCall;
		lua_pop ( L, 1 );
		if ( found ) return true;
	}
	return false;
}

//----------------------------------------------------------------//
// Whatever traceback function is installed, an error that no script catches
// fails the run.
void OnError ( lua_State* L ) {

	if ( !IsCaughtBelow ( L )) {
		sTopLevelFailed = true;
	}
}

} // namespace

//----------------------------------------------------------------//
bool VEXOHost::ParseArgs ( int argc, char** argv ) {

	for ( int i = 1; i < argc; ++i ) {
		const char* arg = argv [ i ];
		const char* value = i + 1 < argc ? argv [ i + 1 ] : nullptr;

		if ( strcmp ( arg, "--help" ) == 0 || strcmp ( arg, "-h" ) == 0 ) {
			this->mShowHelp = true;
		}
		else if ( strcmp ( arg, "--headless" ) == 0 ) {
			this->mHeadless = true;
		}
		else if ( strcmp ( arg, "--unpaced" ) == 0 ) {
			this->mUnpaced = true;
		}
		else if ( strcmp ( arg, "--frames" ) == 0 ) {
			if ( !value || !ParseInt ( value, 1, this->mFrames )) {
				fprintf ( stderr, "vexo: --frames needs a positive whole number\n" );
				return false;
			}
			++i;
		}
		else if ( strcmp ( arg, "--size" ) == 0 ) {
			if ( !value || !ParseSize ( value, this->mWidth, this->mHeight )) {
				fprintf ( stderr, "vexo: --size needs WIDTHxHEIGHT in pixels, such as 640x480\n" );
				return false;
			}
			++i;
		}
		else if ( strcmp ( arg, "--screenshot" ) == 0 ) {
			if ( !value || !*value ) {
				fprintf ( stderr, "vexo: --screenshot needs a file name\n" );
				return false;
			}
			// The game runs in its own folder; the file goes where the user is.
			char cwd [ PATH_MAX ];
			bool relative = ( value [ 0 ] != '/' ) && getcwd ( cwd, sizeof ( cwd ));
			this->mScreenshot = relative ? STLString ( cwd ) + "/" + value : STLString ( value );
			++i;
		}
		else if ( strcmp ( arg, "--log-level" ) == 0 ) {
			if ( !value || !ParseLogLevel ( value, this->mLogLevel )) {
				fprintf ( stderr, "vexo: --log-level needs none, error, warning, status or 0 to 3\n" );
				return false;
			}
			++i;
		}
		else if ( arg [ 0 ] == '-' && arg [ 1 ]) {
			fprintf ( stderr, "vexo: unknown option '%s'\n", arg );
			return false;
		}
		else if ( this->mTarget.empty ()) {
			this->mTarget = arg;
		}
		else {
			fprintf ( stderr, "vexo: only one game can run at a time ('%s' and '%s')\n", this->mTarget.c_str (), arg );
			return false;
		}
	}

	if ( !this->mShowHelp && this->mTarget.empty ()) {
		fprintf ( stderr, "vexo: no game folder or script given\n" );
		return false;
	}
	return true;
}

//----------------------------------------------------------------//
void VEXOHost::PrintUsage ( FILE* file ) {

	fprintf ( file,
		"usage: vexo [options] <game folder | file.lua>\n"
		"\n"
		"Runs main.lua of the game folder, or the script, in its own folder.\n"
		"\n"
		"options:\n"
		"  --headless            run without a window\n"
		"  --frames N            stop after N frames\n"
		"  --unpaced             run frames back to back, not at 60 per second\n"
		"  --size WxH            window size in pixels\n"
		"  --screenshot FILE     save the last frame as a PNG file\n"
		"  --log-level LEVEL     none, error, warning or status (0 to 3)\n"
		"  -h, --help            show this help\n"
		"\n"
		"After main.lua the host runs frames at 60 per second (with --unpaced\n"
		"back to back), each one a\n"
		"simulation update. With --frames it stops after N frames; without it,\n"
		"it stops once no action (coroutine, timer, animation...) is running,\n"
		"or when a script calls os.exit. --log-level takes effect as given;\n"
		"--size sets the screen size scripts see in VEXOEnvironment (320x480\n"
		"by default). Each frame is drawn into a window of that size, or\n"
		"with --headless into an off-screen buffer; --screenshot writes the\n"
		"last frame drawn. The left mouse button and touches reach the\n"
		"touch sensor, keys the keyboard sensor.\n"
		"An error that no script catches, in main.lua or during a frame,\n"
		"makes the exit status 1.\n"
	);
}

//----------------------------------------------------------------//
int VEXOHost::Run ( int argc, char** argv ) {

	if ( !this->ParseArgs ( argc, argv )) {
		PrintUsage ( stderr );
		return EXIT_USAGE;
	}
	if ( this->mShowHelp ) {
		PrintUsage ( stdout );
		return EXIT_OK;
	}
	return this->RunGame ();
}

//----------------------------------------------------------------//
int VEXOHost::RunGame () {

	// A folder runs its main.lua; a file runs from its own folder.
	struct stat info;
	if ( stat ( this->mTarget.c_str (), &info ) != 0 ) {
		fprintf ( stderr, "vexo: cannot find '%s'\n", this->mTarget.c_str ());
		return EXIT_FAILED;
	}
	STLString folder = this->mTarget;
	STLString script = "main.lua";
	if ( S_ISDIR ( info.st_mode )) {
		STLString path = folder + "/" + script;
		if ( stat ( path.c_str (), &info ) != 0 || S_ISDIR ( info.st_mode )) {
			fprintf ( stderr, "vexo: no %s in '%s'\n", script.c_str (), folder.c_str ());
			return EXIT_FAILED;
		}
	}
	else {
		size_t slash = this->mTarget.find_last_of ( '/' );
		folder = slash == STLString::npos ? "." : this->mTarget.substr ( 0, slash + 1 );
		script = slash == STLString::npos ? this->mTarget : this->mTarget.substr ( slash + 1 );
	}

	VXHContextCreate ();
	VXHUtilContextInit ();
	VXHSceneContextInit ();
	VXHHttpContextInit ();
	VXHHttpPlatformContextInit ();
	VXHLuaExtOpenSql ();
	VXHLuaExtOpenCurl ();
	VXHLuaExtOpenCrypto ();
	VXHLuaExtOpenSocket ();
	VXHKwobContextInit ();
	VXHSamplerContextInit ();

	if ( VXHFileSetWorkingDirectory ( folder.c_str ()) != 0 ) {
		fprintf ( stderr, "vexo: cannot enter '%s': %s\n", folder.c_str (), strerror ( errno ));
		VXHCoreFinalize ();
		return EXIT_FAILED;
	}
	if ( this->mLogLevel >= 0 ) {
		AffirmGlobal < VEXOLogMgr >()->SetLogLevel (( uint32_t )this->mLogLevel );
	}
	this->SetUpSimulation ();
	if ( this->mHeadless ) {
		GetGlobal < VEXOSim >()->SetClock ( FrameClock );
		VEXOAudioOutputNull::SetClock ( FrameClock );
	}

	VEXOHostView view ( VEXOPlatformSurface::CreateSDL ());
	if ( !view.Open ( this->mWidth ? this->mWidth : DEFAULT_WIDTH, this->mHeight ? this->mHeight : DEFAULT_HEIGHT, this->mHeadless )) {
		VXHCoreFinalize ();
		return EXIT_FAILED;
	}

	lua_State* L = VXHContextGetLuaState ();
	lua_getglobal ( L, "vexo" );
	lua_getfield ( L, -1, "debugCall" );
	sDebugCall = lua_tocfunction ( L, -1 );
	lua_pop ( L, 2 );

	VEXOLuaRuntime* runtime = GetGlobal < VEXOLuaRuntime >();
	lua_pushcfunction ( L, _traceback );
	runtime->SetTraceback ( L, -1 );
	lua_pop ( L, 1 );
	runtime->SetErrorObserver ( OnError );

	// Every layer is set up; the game's first script finds the start-up
	// script's classes in place. An error in it does not end the run.
	VXHLuaRunStartupScript ();

	// The engine reports a compile error on standard output and carries on;
	// for the host it ends the run, so compile the script first.
	int status = luaL_loadfile ( L, script.c_str ());
	if ( status != 0 ) {
		fprintf ( stderr, "%s\n", lua_tostring ( L, -1 ));
		lua_pop ( L, 1 );
		VXHCoreFinalize ();
		return EXIT_FAILED;
	}
	lua_pop ( L, 1 );

	sTopLevelFailed = false;
	VXHLuaRunScript ( script.c_str ());
	if ( !sTopLevelFailed ) {
		this->RunFrames ( view );
	}
	bool screenshotFailed = !this->mScreenshot.empty () && !view.WriteScreenshot ( this->mScreenshot.c_str ());

	// Finalize listeners run scripts too, so their errors count.
	VXHUtilFinalize ();
	VXHSimFinalize ();
	VXHCoreFinalize ();
	fflush ( stdout );
	return ( sTopLevelFailed || screenshotFailed ) ? EXIT_FAILED : EXIT_OK;
}

//----------------------------------------------------------------//
// Frames follow the display rate. A frame that comes late does not make the
// next ones hurry: the schedule starts over from now. Unpaced, nothing waits,
// so a benchmark measures the frames' own work.
void VEXOHost::RunFrames ( VEXOHostView& view ) {

	const double frameTime = 1.0 / FRAME_RATE;
	double nextFrame = TQGetDeviceTime ();

	for ( int frame = 0; !this->mFrames || frame < this->mFrames; ++frame ) {
		if ( !this->mFrames && IsIdle ()) break;
		if ( !view.PumpEvents ()) break;

		++sFramesBegun;
		VXHSimUpdate ();
		VXHSimRender ();
		view.Present ();

		if ( this->mUnpaced ) continue;
		nextFrame += frameTime;
		double wait = nextFrame - TQGetDeviceTime ();
		if ( wait > 0.0 ) {
			usleep (( useconds_t )( wait * 1000000.0 ));
		}
		else {
			nextFrame = TQGetDeviceTime ();
		}
	}
}

//----------------------------------------------------------------//
// The host's start-up of the simulation layer: one device with a touch
// sensor, as on a phone, and the desktop's keyboard; the screen's size and
// density.
void VEXOHost::SetUpSimulation () {

	VXHInputSetConfigName ( "iPhone" );
	VXHInputReserveDevices ( 1 );
	VXHInputSetDevice ( 0, "device" );
	VXHInputReserveSensors ( 0, 2 );
	VXHInputSetTouchSensor ( 0, 0, "touch" );
	GetGlobal < VEXOInputMgr >()->SetSensor ( 0, VEXOHostView::KEYBOARD_SENSOR, "keyboard", VEXOSensor::KEYBOARD );

	VXHEnvSetScreenSize ( this->mWidth ? this->mWidth : DEFAULT_WIDTH, this->mHeight ? this->mHeight : DEFAULT_HEIGHT );
	VXHEnvSetScreenDpi ( SCREEN_DPI );
}

//----------------------------------------------------------------//
bool VEXOHost::IsIdle () {

	VEXOActionMgr* actionMgr = GetGlobal < VEXOActionMgr >();
	VEXOAction* root = actionMgr ? actionMgr->GetRoot () : nullptr;
	return !root || root->IsDone ();
}

//----------------------------------------------------------------//
// The error goes to standard error with its stack trace, or to the log's file
// while a script has one open.
int VEXOHost::_traceback ( lua_State* L ) {

	FILE* file = VEXOErrorFile ( stderr );

	fflush ( stdout );
	const char* message = lua_isstring ( L, 1 ) ? lua_tostring ( L, 1 ) : "(error object is not a string)";
	fprintf ( file, "%s\n", message );
	VEXOLuaState ( L ).PrintStackTrace ( file, VEXOLuaRuntime::TraceLevel ( L, 1 ));
	fflush ( file );
	return 0;
}
