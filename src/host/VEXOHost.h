// VEXOHost: the Linux host program. It reads the command line, finds the
// game's bundle (mounting a zip archive) and first script, makes the
// platform (its run loop, the device profile, reachability and the
// application) and launches the game through its application delegate,
// then runs the run loop until the application terminates. A script error
// that no script caught makes the exit status non-zero.
#pragma once

#include "foundation/STLString.h"

#include <cstdint>
#include <cstdio>

enum {
	VEXOHost_BackendSimulated_SS	= 190,
	VEXOHost_XError_S				= 191,
};

struct lua_State;
class OpenGLView;

class VEXOHost {
public:
	enum {
		EXIT_OK			= 0,
		EXIT_FAILED		= 1,	// the script failed at its top level, or could not start
		EXIT_USAGE		= 2,	// bad command line
	};

	int				Run					( int argc, char** argv );

private:
	// The bundle (the game's folder, or the folder a zip archive is mounted
	// as), the folder its scripts run in (empty: the bundle's "lua" folder)
	// and its first script; false, with the reason printed, when the target
	// cannot be found or an archive holds no main.lua. A folder without
	// main.lua runs without it, as a device launches such an application.
	bool			FindGame			( STLString& bundle, STLString& scriptFolder, STLString& mainScript );
	// No action is running, so frames would change nothing.
	static bool		IsIdle				();
	bool			ParseArgs			( int argc, char** argv );
	static void		PrintUsage			( FILE* file );
	int				RunGame				();
	// The host's traceback function, error observer and messages, and the
	// log level, in a context that has just been made.
	void			SetUpErrorReports	();
	bool			WriteScreenshot		( OpenGLView& view );

	bool			mHeadless = false;
	bool			mUnpaced = false;		// frames back to back, for benchmarks
	int				mFrames = 0;			// 0: no limit
	int				mWidth = 0;
	int				mHeight = 0;
	float			mScale = 1.0f;
	STLString		mScreenshot;
	STLString		mOpenURL;
	int				mLogLevel = -1;			// -1: the log manager's own default
	bool			mHashSeeded = false;	// false: a random seed for each Lua state
	uint64_t		mHashSeed = 0;
	bool			mShowHelp = false;
	STLString		mTarget;
};
