// VEXOHost: the Linux host program. It reads the command line, creates an
// engine context with its simulation layer, runs the game's first script in
// the game's folder, then runs the frame loop, and turns a script error that
// no script caught into a non-zero exit status.
#pragma once

#include "foundation/STLString.h"

#include <cstdio>

struct lua_State;
class VEXOHostView;

class VEXOHost {
public:
	enum {
		EXIT_OK			= 0,
		EXIT_FAILED		= 1,	// the script failed at its top level, or could not start
		EXIT_USAGE		= 2,	// bad command line
	};

	int				Run					( int argc, char** argv );

private:
	bool			ParseArgs			( int argc, char** argv );
	// No action is running, so frames would change nothing.
	static bool		IsIdle				();
	static void		PrintUsage			( FILE* file );
	void			RunFrames			( VEXOHostView& view );
	int				RunGame				();
	void			SetUpSimulation		();

	// Error handler of every protected call while the host's script runs.
	static int		_traceback			( lua_State* L );

	bool			mHeadless = false;
	bool			mUnpaced = false;		// frames back to back, for benchmarks
	int				mFrames = 0;			// 0: no limit
	int				mWidth = 0;
	int				mHeight = 0;
	STLString		mScreenshot;
	int				mLogLevel = -1;			// -1: the log manager's own default
	bool			mShowHelp = false;
	STLString		mTarget;
};
