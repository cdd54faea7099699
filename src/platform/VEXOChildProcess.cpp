// VEXOChildProcess: posix_spawnp with a pipe for the output, a run-loop
// source on it and a reaper polled from the run loop.
#include "platform/VEXOChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts child programs and reports their end through the run loop. Spawn launches one with Start,
// then either watches the pipe with ReadOutput until it closes or goes straight to ReapChild,
// which polls until the child can be reaped and then calls the exit handler. SpawnJob adds a
// closed flag shared by the Job and the handler, so whichever comes first, closing or answering,
// shuts out the other. A run's state is a Child kept alive by the run-loop callbacks that hold it,
// so the run loop must outlive it.
extern char** environ;

namespace {

// How often an ended child's reaping is tried once its output is closed.
const double REAP_INTERVAL = 0.05;

struct Child {
	VEXORunLoop&					mRunLoop;
	pid_t							mPid;
	int								mOutput;
	VEXORunLoop::ID					mSource = VEXORunLoop::NO_ID;
	std::string						mText;
	VEXOChildProcess::ExitHandler	mOnExit;
};

//----------------------------------------------------------------//
void ReapChild ( std::shared_ptr < Child > child ) {

	int status = 0;
	// With WNOHANG this returns 0 while the child still runs, its pid once it has ended and -1 on
	// an error, so only 0 leads to another try.
	pid_t reaped = waitpid ( child->mPid, &status, WNOHANG );
	if ( reaped == 0 ) {
		child->mRunLoop.Post ([ child ]() { ReapChild ( child ); }, REAP_INTERVAL );
		return;
	}
	// A child that exits with 3 gives 3; one ended by SIGTERM, or a failed waitpid, gives -1.
	int exitStatus = ( reaped == child->mPid && WIFEXITED ( status )) ? WEXITSTATUS ( status ) : -1;
	if ( child->mOnExit ) {
		child->mOnExit ( exitStatus, child->mText );
	}
}

//----------------------------------------------------------------//
void ReadOutput ( std::shared_ptr < Child > child ) {

	char buffer [ 4096 ];
	// One read a call: the pipe is blocking, so reading on after it is drained would stall the run
	// loop.
	ssize_t count = read ( child->mOutput, buffer, sizeof ( buffer ));
	if ( count > 0 ) {
		child->mText.append ( buffer, ( size_t )count );
		return;
	}
	if ( count < 0 && ( errno == EINTR || errno == EAGAIN )) return;

	// A count of 0 means every write end is closed; other errors end the reading too. The source
	// goes before the descriptor, whose number the system may hand out again once closed.
	child->mRunLoop.Cancel ( child->mSource );
	close ( child->mOutput );
	child->mOutput = -1;
	ReapChild ( child );
}

} // namespace

//----------------------------------------------------------------//
void VEXOChildProcess::Job::Close () {

	// Once the handler has answered, the child is reaped and its pid may belong to another
	// process, so it must not be signalled.
	if ( this->mClosed ) return;
	this->mClosed = true;
	kill ( this->mPid, SIGTERM );
}

//----------------------------------------------------------------//
bool VEXOChildProcess::IsInstalled ( const std::string& program ) {

	const char* path = getenv ( "PATH" );
	std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
	// For "/usr/bin:/bin" the folders start at 0 and 9; start then becomes 14, past the size of
	// 13, and the loop ends.
	for ( size_t start = 0; start <= folders.size (); ) {
		size_t end = folders.find ( ':', start );
		if ( end == std::string::npos ) end = folders.size ();
		std::string folder = folders.substr ( start, end - start );
		if ( !folder.empty () && access (( folder + "/" + program ).c_str (), X_OK ) == 0 ) return true;
		start = end + 1;
	}
	return false;
}

//----------------------------------------------------------------//
void VEXOChildProcess::Reap ( VEXORunLoop& runLoop, pid_t pid ) {

	std::shared_ptr < Child > child ( new Child { runLoop, pid, -1, VEXORunLoop::NO_ID, "", nullptr });
	ReapChild ( child );
}

//----------------------------------------------------------------//
bool VEXOChildProcess::Spawn ( VEXORunLoop& runLoop, const std::vector < std::string >& argv, bool captureOutput, ExitHandler onExit, std::string& error, pid_t* started ) {

	int pipeFDs [ 2 ] = { -1, -1 };
	// Close-on-exec keeps both pipe ends out of other programs the host starts; an inherited write
	// end would hold off the end of file.
	if ( captureOutput && pipe2 ( pipeFDs, O_CLOEXEC ) != 0 ) {
		error = strerror ( errno );
		return false;
	}

	pid_t pid = Start ( argv, pipeFDs [ 1 ], error );
	if ( captureOutput ) {
		// The host's own write end has to close, or ReadOutput would never see the end of the
		// output.
		close ( pipeFDs [ 1 ]);
	}
	if ( pid < 0 ) {
		if ( captureOutput ) {
			close ( pipeFDs [ 0 ]);
		}
		return false;
	}

	if ( started ) {
		*started = pid;
	}
	std::shared_ptr < Child > child ( new Child { runLoop, pid, pipeFDs [ 0 ], VEXORunLoop::NO_ID, "", std::move ( onExit )});
	if ( captureOutput ) {
		child->mSource = runLoop.AddSource ( child->mOutput, [ child ]() { ReadOutput ( child ); });
	}
	else {
		// The first try is made at once, so the handler may run before Spawn returns.
		ReapChild ( child );
	}
	return true;
}

//----------------------------------------------------------------//
std::shared_ptr < VEXOChildProcess::Job > VEXOChildProcess::SpawnJob ( VEXORunLoop& runLoop, const std::vector < std::string >& argv, bool captureOutput, ExitHandler onExit, std::string& error ) {

	std::shared_ptr < Job > job ( new Job ());
	auto answer = [ job, onExit ]( int exitStatus, const std::string& output ) {
		if ( job->mClosed ) return;
		// Set before the handler runs, so a Close called from inside it sends no signal.
		job->mClosed = true;
		onExit ( exitStatus, output );
	};
	return Spawn ( runLoop, argv, captureOutput, answer, error, &job->mPid ) ? job : nullptr;
}

//----------------------------------------------------------------//
pid_t VEXOChildProcess::Start ( const std::vector < std::string >& argv, int outputFD, std::string& error ) {

	if ( argv.empty ()) {
		error = "no program to run";
		return -1;
	}

	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init ( &actions );
	if ( outputFD >= 0 ) {
		// The copy made by dup2 does not carry close-on-exec, so it survives into the program.
		posix_spawn_file_actions_adddup2 ( &actions, outputFD, STDOUT_FILENO );
	}

	// A blocked or ignored signal would stay so across the exec, and the SIGTERM from Job::Close
	// might then have no effect.
	sigset_t noSignals;
	sigemptyset ( &noSignals );
	sigset_t defaults;
	sigfillset ( &defaults );
	posix_spawnattr_t attributes;
	posix_spawnattr_init ( &attributes );
	posix_spawnattr_setsigmask ( &attributes, &noSignals );
	posix_spawnattr_setsigdefault ( &attributes, &defaults );
	posix_spawnattr_setflags ( &attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF );

	// The pointers borrow argv's strings, which outlive the call; the null entry marks the end.
	std::vector < char* > args;
	for ( const std::string& arg : argv ) {
		args.push_back ( const_cast < char* >( arg.c_str ()));
	}
	args.push_back ( nullptr );

	pid_t pid = 0;
	int result = posix_spawnp ( &pid, args [ 0 ], &actions, &attributes, args.data (), environ );
	posix_spawnattr_destroy ( &attributes );
	posix_spawn_file_actions_destroy ( &actions );
	if ( result != 0 ) {
		// posix_spawnp returns its error number instead of setting errno.
		error = argv [ 0 ] + ": " + strerror ( result );
		return -1;
	}
	return pid;
}
