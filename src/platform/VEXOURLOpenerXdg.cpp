// VEXOURLOpenerXdg: xdg-open opens a URL, xdg-mime names the handler of its
// scheme. Both run as child processes from an argument vector, never
// through a shell, with an empty signal mask and default signal handling
// (the host blocks SIGINT and SIGTERM in its own threads, which children
// would otherwise inherit). A child that has not ended when its work is
// done is reaped from the run loop, so no frame waits for it.
#include "platform/VEXOURLOpener.h"
#include "platform/VEXORunLoop.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace {

// How long the handler query may take before it counts as no handler.
const int QUERY_TIMEOUT_MS = 2000;
// Between two looks at a child that has not ended yet.
const double REAP_INTERVAL = 0.25;

//----------------------------------------------------------------//
double Now () {

	timespec now;
	clock_gettime ( CLOCK_MONOTONIC, &now );
	return ( double )now.tv_sec + ( double )now.tv_nsec * 1e-9;
}

//----------------------------------------------------------------//
// Standard input from /dev/null; standard output to outputFD, or to
// /dev/null when it is negative. -1 when the child could not start.
pid_t Spawn ( const char* const arguments [], int outputFD ) {

	posix_spawn_file_actions_t actions;
	posix_spawnattr_t attributes;
	posix_spawn_file_actions_init ( &actions );
	posix_spawnattr_init ( &attributes );

	posix_spawn_file_actions_addopen ( &actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0 );
	if ( outputFD >= 0 ) {
		posix_spawn_file_actions_adddup2 ( &actions, outputFD, STDOUT_FILENO );
	}
	else {
		posix_spawn_file_actions_addopen ( &actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0 );
	}

	sigset_t none;
	sigset_t all;
	sigemptyset ( &none );
	sigfillset ( &all );
	sigdelset ( &all, SIGKILL );
	sigdelset ( &all, SIGSTOP );
	posix_spawnattr_setsigmask ( &attributes, &none );
	posix_spawnattr_setsigdefault ( &attributes, &all );
	posix_spawnattr_setflags ( &attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF );

	pid_t pid = -1;
	if ( posix_spawnp ( &pid, arguments [ 0 ], &actions, &attributes, const_cast < char* const* >( arguments ), environ ) != 0 ) {
		pid = -1;
	}
	posix_spawnattr_destroy ( &attributes );
	posix_spawn_file_actions_destroy ( &actions );
	return pid;
}

//================================================================//
// VEXOURLOpenerXdg
//================================================================//
class VEXOURLOpenerXdg : public VEXOURLOpener {
public:

	//----------------------------------------------------------------//
	// The default application for x-scheme-handler/<scheme>: a URL's
	// scheme is letters, digits, '+', '-' and '.', so the argument is only
	// ever a name.
	bool CanOpenURL ( const VEXOURL& url ) override {

		if ( url.GetScheme ().empty ()) return false;

		int pipeFDs [ 2 ];
		if ( pipe2 ( pipeFDs, O_CLOEXEC ) != 0 ) return false;

		std::string type = "x-scheme-handler/" + url.GetScheme ();
		const char* const arguments [] = { "xdg-mime", "query", "default", type.c_str (), nullptr };
		pid_t pid = Spawn ( arguments, pipeFDs [ 1 ]);
		close ( pipeFDs [ 1 ]);
		if ( pid < 0 ) {
			close ( pipeFDs [ 0 ]);
			return false;
		}

		std::string answer;
		bool ended = false;
		double deadline = Now () + QUERY_TIMEOUT_MS * 1e-3;
		while ( !ended ) {
			int wait = ( int )(( deadline - Now ()) * 1e3 );
			if ( wait <= 0 ) break;
			pollfd readable = { pipeFDs [ 0 ], POLLIN, 0 };
			int ready = poll ( &readable, 1, wait );
			if ( ready < 0 && errno == EINTR ) continue;
			if ( ready <= 0 ) break;
			char buffer [ 256 ];
			ssize_t size = read ( pipeFDs [ 0 ], buffer, sizeof ( buffer ));
			if ( size < 0 && errno == EINTR ) continue;
			if ( size <= 0 ) {
				ended = true;
				break;
			}
			answer.append ( buffer, ( size_t )size );
		}
		close ( pipeFDs [ 0 ]);

		if ( !ended ) {
			kill ( pid, SIGKILL );
		}
		this->Reap ( pid );

		// The handler's desktop file name, or nothing.
		return ended && answer.find_first_not_of ( " \t\r\n" ) != std::string::npos;
	}

	//----------------------------------------------------------------//
	bool OpenURL ( const VEXOURL& url ) override {

		if ( url.GetScheme ().empty ()) return false;
		const char* const arguments [] = { "xdg-open", url.GetAbsoluteString ().c_str (), nullptr };
		pid_t pid = Spawn ( arguments, -1 );
		if ( pid < 0 ) return false;
		this->Reap ( pid );
		return true;
	}

	//----------------------------------------------------------------//
	explicit VEXOURLOpenerXdg ( VEXORunLoop& runLoop ) :
		mRunLoop ( runLoop ) {
	}

	//----------------------------------------------------------------//
	~VEXOURLOpenerXdg () override {
		this->mRunLoop.CancelOwner ( this );
	}

private:

	//----------------------------------------------------------------//
	void Reap ( pid_t pid ) {

		int status;
		pid_t reaped;
		do {
			reaped = waitpid ( pid, &status, WNOHANG );
		} while ( reaped < 0 && errno == EINTR );
		if ( reaped != 0 ) return;

		this->mRunLoop.Post ([ this, pid ]() { this->Reap ( pid ); }, REAP_INTERVAL, this );
	}

	VEXORunLoop&	mRunLoop;
};

} // namespace

//----------------------------------------------------------------//
std::unique_ptr < VEXOURLOpener > VEXOURLOpener::CreateXdg ( VEXORunLoop& runLoop ) {

	return std::unique_ptr < VEXOURLOpener >( new VEXOURLOpenerXdg ( runLoop ));
}
