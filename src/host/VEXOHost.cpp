// VEXOHost: command line, the game's bundle, the platform and the run of
// the application.
#include "host/VEXOHost.h"

#include "core/VEXOGlobals.h"
#include "core/VEXOLog.h"
#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaRuntime.h"
#include "core/VXHCore.h"
#include "foundation/TQAtomicFileWriter.h"
#include "foundation/TQFileStream.h"
#include "foundation/TQFileSys.h"
#include "host/VexoAppDelegate.h"
#include "platform/VEXOApplication.h"
#include "platform/VEXODeviceProfile.h"
#include "platform/VEXOMoviePlayerGstModule.h"
#include "platform/VEXOPlatformModule.h"
#include "platform/VEXOWebViewDeferred.h"
#include "platform/VEXOWebViewGtkModule.h"
#include "platform/VEXOXErrorHandler.h"
#include "sim/VEXOAction.h"
#include "sim/VEXOActionMgr.h"

#include <lua.h>
#include <lauxlib.h>
#include <png.h>

#include <cerrno>
#include <climits>
#include <csetjmp>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Set by the host's error handler when an error reaches the script's top level.
bool sTopLevelFailed = false;

// vexo.debugCall, read from the vexo module once the context exists.
lua_CFunction sDebugCall = nullptr;

// Fixes the seed of Lua's string hash, as --hash-seed does.
const char* const HASH_SEED_VARIABLE = "VEXO_HASH_SEED";

// How long the end waits for the movies' threads before the game's window goes.
const double MOVIE_FINISH_SECONDS = 3.0;

// The screen, in points, when no --size is given.
const int DEFAULT_WIDTH = 320;
const int DEFAULT_HEIGHT = 480;

//----------------------------------------------------------------//
bool IsArchiveName ( const STLString& path ) {

	const char* const extension = ".zip";
	size_t length = strlen ( extension );
	return ( path.size () > length ) && ( strcasecmp ( path.c_str () + path.size () - length, extension ) == 0 );
}

enum FileKind {
	NO_FILE,
	REGULAR_FILE,
	OTHER_FILE,		// a FIFO, a socket or a device: opening or reading it could wait for ever
};

//----------------------------------------------------------------//
// On the disk, or inside a mounted archive, whose entries are all regular
// files. A folder is no file.
FileKind GetFileKind ( const STLString& path ) {

	struct stat info;
	if ( stat ( path.c_str (), &info ) == 0 ) {
		return S_ISREG ( info.st_mode ) ? REGULAR_FILE : S_ISDIR ( info.st_mode ) ? NO_FILE : OTHER_FILE;
	}
	return TQFileSys::CheckFileExists ( path.c_str ()) ? REGULAR_FILE : NO_FILE;
}

//----------------------------------------------------------------//
// Info.txt at the bundle's root, else beside main.lua; read through the
// virtual file system, so that a bundle inside a mounted archive is read
// like a folder.
STLString ReadBundleSettings ( const STLString& bundle, const STLString& scriptFolder ) {

	// A game whose main.lua is at the root has one place to look.
	const STLString folders [] = { bundle, scriptFolder };
	size_t count = ( scriptFolder == bundle ) ? 1 : 2;
	for ( size_t i = 0; i < count; ++i ) {
		STLString path = folders [ i ] + "/Info.txt";
		FileKind kind = GetFileKind ( path );
		if ( kind == OTHER_FILE ) {
			fprintf ( stderr, "vexo: '%s' is not a regular file; it is not read\n", path.c_str ());
		}
		TQFileStream file;
		if ( kind == REGULAR_FILE && file.OpenRead ( path.c_str ())) {
			return file.ReadString ( file.GetLength ());
		}
	}
	return STLString ();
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
// A whole number of 64 bits, digits only.
bool ParseSeed ( const char* text, uint64_t& seed ) {

	if ( !text || !*text || strspn ( text, "0123456789" ) != strlen ( text )) return false;
	errno = 0;
	unsigned long long number = strtoull ( text, nullptr, 10 );
	if ( errno ) return false;
	seed = ( uint64_t )number;
	return true;
}

//----------------------------------------------------------------//
bool ParseScale ( const char* text, float& scale ) {

	char* end;
	double value = text ? strtod ( text, &end ) : 0.0;
	if ( !text || end == text || *end || !( value >= 1.0 && value <= 4.0 )) return false;
	scale = ( float )value;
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
// Info.txt's screen, in the form --size takes; a value that is not one is
// said and the screen left as it is.
void ReadScreenSize ( const STLString& settings, int& width, int& height ) {

	VEXODeviceProfile::ForEachBundleSetting ( settings, [ &width, &height ]( const std::string& key, const std::string& value ) {
		if ( key != "VEXOScreenSize" ) return;
		int givenWidth;
		int givenHeight;
		if ( !ParseSize ( value.c_str (), givenWidth, givenHeight )) {
			fprintf ( stderr, "vexo: Info.txt's VEXOScreenSize needs WIDTHxHEIGHT in points, such as 480x320, not '%s'; the screen stays %dx%d\n", value.c_str (), width, height );
			return;
		}
		width = givenWidth;
		height = givenHeight;
	});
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
// fails the run, unless a termination signal stopped the script: the run
// then ends in order, as the signal ends it.
void OnError ( lua_State* L ) {

	VEXOLuaRuntime* runtime = VEXOLuaRuntime::OwnerOf ( L );
	if ( !IsCaughtBelow ( L ) && !( runtime && runtime->WasInterrupted ())) {
		sTopLevelFailed = true;
	}
}

//----------------------------------------------------------------//
void WriteToStream ( png_structp png, png_bytep bytes, png_size_t size ) {

	TQStream* stream = static_cast < TQStream* >( png_get_io_ptr ( png ));
	if ( stream->WriteBytes ( bytes, ( uint32_t )size ) != size ) {
		png_error ( png, "the write failed" );
	}
}

//----------------------------------------------------------------//
// libpng reports errors by longjmp. The file is written whole, as a game's
// saves are, or not at all; failure gets the writer's reason.
bool WritePNG ( const char* path, int width, int height, std::vector < uint8_t >& pixels, STLString& failure ) {

	TQAtomicFileWriter file;
	if ( !file.Open ( path )) {
		failure = file.GetFailure ();
		return false;
	}

	png_structp png = png_create_write_struct ( PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr );
	png_infop info = png ? png_create_info_struct ( png ) : nullptr;
	bool ok = false;

	if ( info && !setjmp ( png_jmpbuf ( png ))) {
		png_set_write_fn ( png, &file, WriteToStream, nullptr );
		png_set_IHDR ( png, info, ( png_uint_32 )width, ( png_uint_32 )height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT );
		png_write_info ( png, info );
		for ( int row = 0; row < height; ++row ) {
			png_write_row ( png, &pixels [( size_t )row * ( size_t )width * 4 ]);
		}
		png_write_end ( png, nullptr );
		ok = true;
	}
	png_destroy_write_struct ( &png, &info );
	ok = ok && file.Commit ();
	failure = ok ? STLString () : ( file.GetFailure ().empty () ? STLString ( "the image could not be encoded" ) : file.GetFailure ());
	return ok;
}

//----------------------------------------------------------------//
// The error handler of every protected call while the host's script runs.
// The error goes to standard error with its stack trace, or to the log's file
// while a script has one open.
int Traceback ( lua_State* L ) {

	FILE* file = VEXOErrorFile ( stderr );

	fflush ( stdout );
	const char* message = lua_isstring ( L, 1 ) ? lua_tostring ( L, 1 ) : "(error object is not a string)";
	fprintf ( file, "%s\n", message );
	VEXOLuaState ( L ).PrintStackTrace ( file, VEXOLuaRuntime::TraceLevel ( L, 1 ));
	fflush ( file );
	return 0;
}

//----------------------------------------------------------------//
// The X errors heard since the last call, through the log while the engine
// has one, and on stderr before and after.
void ReportXErrors () {

	bool logged = GetGlobal < VEXOLogMgr >() != nullptr;
	auto report = [ logged ]( const std::string& error ) {
		if ( logged ) {
			VEXOLog ( nullptr, VEXOHost_XError_S, error.c_str ());
		}
		else {
			fprintf ( stderr, "vexo: an X error was ignored: %s\n", error.c_str ());
		}
	};
	size_t dropped = 0;
	for ( const std::string& error : VEXOXErrorHandler::TakeErrors ( dropped )) {
		report ( error );
	}
	if ( dropped ) {
		report ( std::to_string ( dropped ) + " more like it" );
	}
}

} // namespace

//----------------------------------------------------------------//
// A folder whose "lua" folder holds main.lua is laid out as a bundle; any
// other folder holds its scripts itself. A zip archive is mounted as a
// folder of its own name and runs as that folder would. A file runs from
// its own folder.
bool VEXOHost::FindGame ( STLString& bundle, STLString& scriptFolder, STLString& mainScript ) {

	struct stat info;
	char resolved [ PATH_MAX ];
	if ( stat ( this->mTarget.c_str (), &info ) != 0 || !realpath ( this->mTarget.c_str (), resolved )) {
		fprintf ( stderr, "vexo: cannot find '%s'\n", this->mTarget.c_str ());
		return false;
	}
	STLString path = resolved;
	mainScript = "main.lua";
	if ( !S_ISDIR ( info.st_mode ) && !S_ISREG ( info.st_mode )) {
		fprintf ( stderr, "vexo: '%s' is neither a folder nor a regular file\n", this->mTarget.c_str ());
		return false;
	}

	bool archive = !S_ISDIR ( info.st_mode ) && IsArchiveName ( path );
	if ( archive && !TQFileSys::MountVirtual (( path + "/" ).c_str (), path.c_str ())) {
		fprintf ( stderr, "vexo: '%s' is not a zip archive\n", this->mTarget.c_str ());
		return false;
	}
	if ( S_ISDIR ( info.st_mode ) || archive ) {
		bundle = path;
		for ( const STLString& folder : { STLString ( path + "/lua" ), path }) {
			STLString script = folder + "/" + mainScript;
			FileKind kind = GetFileKind ( script );
			if ( kind == OTHER_FILE ) {
				fprintf ( stderr, "vexo: '%s' is not a regular file\n", script.c_str ());
				return false;
			}
			if ( kind == REGULAR_FILE ) {
				scriptFolder = folder == path ? path : STLString ();
				return true;
			}
		}
		fprintf ( stderr, "vexo: no %s in '%s'%s\n", mainScript.c_str (), this->mTarget.c_str (), archive ? "" : "; the game runs without it" );
		if ( archive ) return false;
		// As a device launches an application whose script is missing.
		bool hasLuaFolder = TQFileSys::CheckPathExists (( path + "/lua" ).c_str ());
		scriptFolder = hasLuaFolder ? STLString () : path;
		return true;
	}

	size_t slash = path.find_last_of ( '/' );
	bundle = slash == 0 ? STLString ( "/" ) : path.substr ( 0, slash );
	scriptFolder = bundle;
	mainScript = path.substr ( slash + 1 );
	return true;
}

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
				fprintf ( stderr, "vexo: --size needs WIDTHxHEIGHT in points, such as 640x480\n" );
				return false;
			}
			++i;
		}
		else if ( strcmp ( arg, "--scale" ) == 0 ) {
			if ( !ParseScale ( value, this->mScale )) {
				fprintf ( stderr, "vexo: --scale needs a number of pixels per point from 1 to 4\n" );
				return false;
			}
			++i;
		}
		else if ( strcmp ( arg, "--open-url" ) == 0 ) {
			if ( !value || !*value ) {
				fprintf ( stderr, "vexo: --open-url needs a URL\n" );
				return false;
			}
			this->mOpenURL = value;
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
		else if ( strcmp ( arg, "--hash-seed" ) == 0 ) {
			if ( !ParseSeed ( value, this->mHashSeed )) {
				fprintf ( stderr, "vexo: --hash-seed needs a whole number from 0 to 18446744073709551615\n" );
				return false;
			}
			this->mHashSeeded = true;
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
	const char* seedVariable = getenv ( HASH_SEED_VARIABLE );
	if ( !this->mHashSeeded && seedVariable ) {
		if ( !ParseSeed ( seedVariable, this->mHashSeed )) {
			fprintf ( stderr, "vexo: %s needs a whole number from 0 to 18446744073709551615\n", HASH_SEED_VARIABLE );
			return false;
		}
		this->mHashSeeded = true;
	}
	return true;
}

//----------------------------------------------------------------//
void VEXOHost::PrintUsage ( FILE* file ) {

	fprintf ( file,
		"usage: vexo [options] <game folder | file.lua | game.zip>\n"
		"\n"
		"Launches main.lua of the game folder, or the script, in its own folder.\n"
		"A zip archive is mounted as a folder of its own name and runs as one.\n"
		"\n"
		"options:\n"
		"  --headless            run without a window\n"
		"  --frames N            stop after N frames\n"
		"  --unpaced             run frames back to back, not at 60 per second\n"
		"  --size WxH            screen size in points\n"
		"  --scale S             pixels per point, 1 to 4 (1 by default)\n"
		"  --open-url URL        open the game with a URL\n"
		"  --screenshot FILE     save the last frame as a PNG file\n"
		"  --log-level LEVEL     none, error, warning or status (0 to 3)\n"
		"  --hash-seed N         fix Lua's string hash (as VEXO_HASH_SEED=N)\n"
		"  -h, --help            show this help\n"
		"\n"
		"The game folder is the application's bundle: its scripts are in its\n"
		"lua folder when it has one, else in the folder itself; an Info.txt\n"
		"at its root, or else beside main.lua, may set CFBundleDisplayName,\n"
		"CFBundleIdentifier, CFBundleShortVersionString and VEXOScreenSize\n"
		"(WxH, as --size takes, which wins over it). After main.lua\n"
		"the application becomes active and runs frames at 60 per second\n"
		"(with --unpaced back to back; in a window once per display refresh\n"
		"when the display paces it), each one a simulation update. With\n"
		"--frames it stops after N frames; without it, a headless run\n"
		"stops once no action (coroutine, timer, animation...) is running,\n"
		"and a window runs until it is closed. Any run ends on SIGINT or\n"
		"SIGTERM (a second one ends it at once), or when a script calls\n"
		"os.exit, whose code becomes the exit status.\n"
		"--log-level takes effect as given; --size (or VEXOScreenSize) and\n"
		"--scale set the screen scripts see in VEXOEnvironment (320x480\n"
		"points by default).\n"
		"Each frame is drawn into a window of that size, or with\n"
		"--headless into an off-screen buffer; --screenshot writes the last\n"
		"frame drawn. The left mouse button and touches reach the touch\n"
		"sensor, keys the keyboard sensor.\n"
		"An error that no script catches, in main.lua or during a frame,\n"
		"makes the exit status 1.\n"
		"The order in which pairs walks a table, and so JSON encoded without\n"
		"sorted keys and the serializer's output, differs from run to run\n"
		"unless --hash-seed or VEXO_HASH_SEED fixes it: with the same seed,\n"
		"and math.randomseed, a run repeats itself.\n"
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

	STLString bundle;
	STLString scriptFolder;
	STLString mainScript;
	if ( !this->FindGame ( bundle, scriptFolder, mainScript )) return EXIT_FAILED;
	VEXOLuaRuntime::SetHashSeed ( this->mHashSeeded ? &this->mHashSeed : nullptr );

	// The engine reports a compile error on standard output and carries on;
	// for the host it ends the run, so compile the script first.
	STLString scriptDir = scriptFolder.empty () ? bundle + "/lua" : scriptFolder;
	STLString scriptPath = scriptDir + "/" + mainScript;
	if ( TQFileSys::CheckFileExists ( scriptPath.c_str ())) {
		lua_State* checker = luaL_newstate ();
		int status = VEXOLuaState ( checker ).LoadFile ( scriptPath.c_str ());
		if ( status != 0 ) {
			fprintf ( stderr, "%s\n", lua_tostring ( checker, -1 ));
		}
		lua_close ( checker );
		if ( status != 0 ) return EXIT_FAILED;
	}

	VEXORunLoop runLoop;
	VEXOApplication::Config config;
	config.mHeadless = this->mHeadless;
	config.mUnpaced = this->mUnpaced;
	// Movies play over GStreamer, their picture in the game's window once
	// it is open; headless, or with the null audio output, they only keep time.
	// GStreamer and WebKit come in modules opened on first use; without its
	// module a backend is simulated, as it is in the tests.
	VexoAppDelegate* game = nullptr;
	VEXOMoviePlayerGst::Config movieConfig;
	movieConfig.mBundlePath = bundle;
	movieConfig.mGameWindow = [ &game ]() -> unsigned long {
		VexoView* view = game ? game->GetView () : nullptr;
		return view && view->GetSurface () ? view->GetSurface ()->GetNativeWindow () : 0;
	};
	const char* audioOutput = getenv ( "VEXO_AUDIO_OUTPUT" );
	movieConfig.mNullAudio = this->mHeadless || ( audioOutput && strcmp ( audioOutput, "null" ) == 0 );
	VEXOPlatformModule movieModule ( VEXOMoviePlayerGstModule::FILE_NAME, []( const std::string& reason ) {
		VEXOLog ( nullptr, VEXOHost_BackendSimulated_SS, "movies", reason.c_str ());
	});
	STLString settings = ReadBundleSettings ( bundle, scriptDir );
	int screenWidth = this->mWidth ? this->mWidth : DEFAULT_WIDTH;
	int screenHeight = this->mHeight ? this->mHeight : DEFAULT_HEIGHT;
	if ( !this->mWidth ) {
		ReadScreenSize ( settings, screenWidth, screenHeight );
	}
	float width = ( float )screenWidth;
	float height = ( float )screenHeight;
	VEXODeviceProfile profile = VEXODeviceProfile::ForLinux ( bundle, settings, width, height, this->mScale );
	// Web views are WebKit's over the game's window, their pages' data in
	// the game's own folders; headless, with no display for WebKit, they
	// are simulated.
	VEXOWebViewGtk::Config webConfig;
	webConfig.mGameWindow = movieConfig.mGameWindow;
	webConfig.mGameWidth = width;
	webConfig.mDataFolder = profile.mHomePath + "/Library/WebKit";
	webConfig.mCacheFolder = profile.mCachesPath + "/WebKit";
	std::string programFolder = VEXOPlatformModule::ProgramFolder ();
	webConfig.mPageFolder = programFolder.empty () ? "" : programFolder + "vexo-web-page";
	VEXOPlatformModule webModule ( VEXOWebViewGtkModule::FILE_NAME, []( const std::string& reason ) {
		VEXOLog ( nullptr, VEXOHost_BackendSimulated_SS, "web views", reason.c_str ());
	});
	bool pumping = false;
	// The first view's start runs across passes, in the view that stands in
	// for WebKit's: the module opens on a thread of its own, then GTK and
	// WebKit's context start a step a pass, and the view is made.
	auto startWebView = [ &runLoop, &webModule, webConfig, &pumping ]( const VEXOWebView& placedAs, bool now ) -> std::unique_ptr < VEXOWebView > {
		if ( !now && !webModule.OpenAhead ()) return nullptr;
		VEXOWebViewGtkModule::Start* start = webModule.Entry < VEXOWebViewGtkModule::Start >( VEXOWebViewGtkModule::START );
		VEXOWebViewGtkModule::Make* make = start ? webModule.Entry < VEXOWebViewGtkModule::Make >( VEXOWebViewGtkModule::MAKE ) : nullptr;
		VEXOWebViewGtk::StartState state = make ? start ( webConfig ) : VEXOWebViewGtk::CANNOT_START;
		while ( now && state == VEXOWebViewGtk::STARTING ) {
			state = start ( webConfig );
		}
		if ( state == VEXOWebViewGtk::STARTING ) return nullptr;
		VEXOWebViewGtk::Config placed = webConfig;
		placed.mPlacedAs = &placedAs;
		VEXOWebViewGtkModule::Pump* pump = nullptr;
		VEXOWebView* webView = state == VEXOWebViewGtk::STARTED ? make ( runLoop, placed, &pump ) : nullptr;
		if ( webView && !pumping ) {
			pumping = true;
			runLoop.AddObserver ( pump );
		}
		return std::unique_ptr < VEXOWebView >( webView ? webView : new VEXOWebViewFake ( runLoop ));
	};
	VEXOApplication application ( runLoop, std::move ( profile ), config );
	bool moviesMade = false;
	application.SetMoviePlayerMaker ([ &runLoop, &movieModule, movieConfig, &moviesMade ]( const std::string& url ) {
		VEXOMoviePlayerGstModule::Make* make = movieModule.Entry < VEXOMoviePlayerGstModule::Make >( VEXOMoviePlayerGstModule::ENTRY );
		moviesMade = moviesMade || make;
		return std::unique_ptr < VEXOMoviePlayer >( make ? make ( runLoop, url, movieConfig ) : new VEXOMoviePlayerFake ( runLoop, url ));
	});
	if ( !this->mHeadless ) {
		application.SetWebViewMaker ([ &runLoop, webConfig, startWebView ]() {
			bool real = webConfig.mGameWindow ();
			return std::unique_ptr < VEXOWebView >( real ? ( VEXOWebView* )new VEXOWebViewDeferred ( runLoop, startWebView ) : new VEXOWebViewFake ( runLoop ));
		});
	}
	// A script that never returns to the run loop (an endless loop in
	// main.lua, in a frame or in a coroutine of its own) would keep the
	// termination waiting: the first signal stops it where it is, and every
	// script after it until the end begins, which then runs its listeners
	// unstopped (a second signal is their bound).
	application.WatchTerminationSignals ([]( int signal ) {
		VEXOLuaRuntime::InterruptRunning ( signal == SIGINT ? "SIGINT" : "SIGTERM" );
	}, VEXOLuaRuntime::CancelInterrupt );
	if ( !this->mHeadless ) {
		// The window system has no descriptor to wait on.
		runLoop.SetMaxWait ( VEXOApplication::REFRESH_INTERVAL );
	}

	VexoAppDelegate::Config delegateConfig;
	delegateConfig.mScriptFolder = scriptFolder;
	delegateConfig.mMainScript = mainScript;
	delegateConfig.mSetUpObserver = [ this ]( const char* step ) {
		if ( strcmp ( step, "VXHContextCreate" ) == 0 ) {
			this->SetUpErrorReports ();
		}
	};
	VexoAppDelegate delegate ( delegateConfig );
	game = &delegate;

	// The frame limit, or an idle headless game, ends the application as
	// closing its window would. A window stays until it is closed: a game
	// may only draw, and wait for its player.
	runLoop.AddObserver ([ this, &application, &delegate ]() {
		VexoView* view = delegate.GetView ();
		if ( !view || application.GetState () == VEXOApplication::TERMINATED ) return;
		VXHContextSetCurrent ( view->vxhInitialized ());
		bool done = this->mFrames ? view->GetFrameCount () >= ( uint32_t )this->mFrames : this->mHeadless && IsIdle ();
		if ( done ) {
			application.Terminate ();
		}
	});

	VEXOLaunchOptions options;
	options.mURL = this->mOpenURL;
	sTopLevelFailed = false;
	if ( !application.Launch ( delegate, options )) {
		fprintf ( stderr, "vexo: cannot draw: %s\n", delegate.GetLaunchError ().c_str ());
		return EXIT_FAILED;
	}
	runLoop.AddObserver ( ReportXErrors );
	runLoop.Run ();

	// Every player went with the engine; a movie's pipeline still being made
	// or released would ask after the game's window once it is gone.
	VEXOMoviePlayerGstModule::Finish* finishMovies = moviesMade ? movieModule.Entry < VEXOMoviePlayerGstModule::Finish >( VEXOMoviePlayerGstModule::FINISH ) : nullptr;
	if ( finishMovies && !finishMovies ( MOVIE_FINISH_SECONDS )) {
		fprintf ( stderr, "vexo: movies were still being made or released %g s after the game ended; their windows may outlive it\n", MOVIE_FINISH_SECONDS );
	}
	ReportXErrors ();

	// Every end that went through termination writes the screenshot.
	bool screenshotFailed = !this->mScreenshot.empty () && !this->WriteScreenshot ( *delegate.GetView ());
	fflush ( stdout );
	if ( screenshotFailed ) return EXIT_FAILED;
	if ( application.IsExitRequested ()) return application.GetExitStatus ();
	return sTopLevelFailed ? EXIT_FAILED : EXIT_OK;
}

//----------------------------------------------------------------//
void VEXOHost::SetUpErrorReports () {

	lua_State* L = VXHContextGetLuaState ();
	VEXOLuaRuntime* runtime = GetGlobal < VEXOLuaRuntime >();
	if ( !L || !runtime ) return;

	lua_getglobal ( L, "vexo" );
	lua_getfield ( L, -1, "debugCall" );
	sDebugCall = lua_tocfunction ( L, -1 );
	lua_pop ( L, 2 );

	lua_pushcfunction ( L, Traceback );
	runtime->SetTraceback ( L, -1 );
	lua_pop ( L, 1 );
	runtime->SetErrorObserver ( OnError );

	VEXOLogMgr* logMgr = AffirmGlobal < VEXOLogMgr >();
	logMgr->RegisterLogMessage ( VEXOHost_BackendSimulated_SS, VEXOLogMgr::LOG_ERROR, "%s are simulated, as their module cannot be loaded: %s" );
	logMgr->RegisterLogMessage ( VEXOHost_XError_S, VEXOLogMgr::LOG_WARNING, "an X error was ignored: %s" );
	if ( this->mLogLevel >= 0 ) {
		logMgr->SetLogLevel (( uint32_t )this->mLogLevel );
	}
}

//----------------------------------------------------------------//
// The engine's own GPU objects are gone by now; the view's frame buffer,
// which holds the last frame, stays until the view goes.
bool VEXOHost::WriteScreenshot ( OpenGLView& view ) {

	std::vector < uint8_t > pixels;
	int width = view.width ();
	int height = view.height ();
	bool read = view.readPixels ( pixels );
	if ( !read || ( pixels.size () != ( size_t )width * ( size_t )height * 4 )) {
		fprintf ( stderr, "vexo: cannot read the last frame back\n" );
		return false;
	}
	// The window shows the frame opaque, whatever alpha the game cleared or
	// drew with.
	for ( size_t alpha = 3; alpha < pixels.size (); alpha += 4 ) {
		pixels [ alpha ] = 255;
	}
	STLString failure;
	if ( !WritePNG ( this->mScreenshot.c_str (), width, height, pixels, failure )) {
		fprintf ( stderr, "vexo: cannot write the screenshot '%s': %s\n", this->mScreenshot.c_str (), failure.c_str ());
		return false;
	}
	return true;
}

//----------------------------------------------------------------//
bool VEXOHost::IsIdle () {

	VEXOActionMgr* actionMgr = GetGlobal < VEXOActionMgr >();
	VEXOAction* root = actionMgr ? actionMgr->GetRoot () : nullptr;
	return !root || root->IsDone ();
}
