// VEXOChildProcess: a desktop program run for a platform service (the mail
// client, a file chooser). It starts from an argument vector, never a shell
// line, with an empty signal mask and default dispositions, as the host's
// threads block SIGINT and SIGTERM; what it writes to its standard output is
// read, when asked for, as the run loop finds it readable, and it is reaped from the run
// loop without ever waiting in a frame.
#pragma once

#include "platform/VEXORunLoop.h"

#include <functional>
#include <memory>
#include <sys/types.h>
#include <string>
#include <vector>

class VEXOChildProcess {
public:

	// The exit status (-1 when it ended by a signal) and its standard output.
	typedef std::function < void ( int exitStatus, const std::string& output )> ExitHandler;

	// A child its starter may end before it answers, as a dialog or a file
	// chooser is ended with the application: once closed, its exit handler
	// is never called.
	class Job {
	public:
		// Ends the child with SIGTERM, unless it has answered already.
		void		Close		();

	private:
		friend class VEXOChildProcess;
		pid_t		mPid = -1;
		bool		mClosed = false;
	};

	//----------------------------------------------------------------//
	// Looks the program up on PATH; true when it is there.
	static bool		IsInstalled			( const std::string& program );
	// Runs argv [ 0 ] found on PATH; false, with why in error and no handler
	// call, when it cannot be started. Without captureOutput the child
	// writes to the host's standard output, and the output handed on is
	// empty: a program that starts another one that outlives it (a mail
	// client) is then reaped when it ends itself. The child's pid goes to
	// started, when given, for a caller that may end it early.
	static bool		Spawn				( VEXORunLoop& runLoop, const std::vector < std::string >& argv, bool captureOutput, ExitHandler onExit, std::string& error, pid_t* started = nullptr );
	// Spawn for a child that may be closed; null, with why in error, when
	// it cannot be started.
	static std::shared_ptr < Job >	SpawnJob	( VEXORunLoop& runLoop, const std::vector < std::string >& argv, bool captureOutput, ExitHandler onExit, std::string& error );
	// The start Spawn makes, for a caller that reads or waits itself: argv [ 0 ]
	// found on PATH, its standard output on outputFD (the host's when
	// negative). The child's pid, or -1 with why in error.
	static pid_t	Start				( const std::vector < std::string >& argv, int outputFD, std::string& error );
	// Reaps a started child from the run loop once it has ended.
	static void		Reap				( VEXORunLoop& runLoop, pid_t pid );
};
