// VEXOURLOpenerXdg: xdg-open opens a URL, xdg-mime names the handler of its
// scheme, both started as child processes (VEXOChildProcess); a child that
// has not ended when its work is done is reaped from the run loop, so no
// frame waits for it.
#include "platform/VEXOURLOpener.h"
#include "platform/VEXOChildProcess.h"
#include "platform/VEXORunLoop.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

namespace {

// How long the handler query may take before it counts as no handler.
const int QUERY_TIMEOUT_MS = 2000;

//----------------------------------------------------------------//
double Now () {

	timespec now;
	clock_gettime ( CLOCK_MONOTONIC, &now );
	return ( double )now.tv_sec + ( double )now.tv_nsec * 1e-9;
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

		std::string error;
		pid_t pid = VEXOChildProcess::Start ({ "xdg-mime", "query", "default", "x-scheme-handler/" + url.GetScheme ()}, pipeFDs [ 1 ], error );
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
		VEXOChildProcess::Reap ( this->mRunLoop, pid );

		// The handler's desktop file name, or nothing.
		return ended && answer.find_first_not_of ( " \t\r\n" ) != std::string::npos;
	}

	//----------------------------------------------------------------//
	bool OpenURL ( const VEXOURL& url ) override {

		if ( url.GetScheme ().empty ()) return false;
		std::string error;
		pid_t pid = VEXOChildProcess::Start ({ "xdg-open", url.GetAbsoluteString ()}, -1, error );
		if ( pid < 0 ) return false;
		VEXOChildProcess::Reap ( this->mRunLoop, pid );
		return true;
	}

	//----------------------------------------------------------------//
	explicit VEXOURLOpenerXdg ( VEXORunLoop& runLoop ) :
		mRunLoop ( runLoop ) {
	}

private:
	VEXORunLoop&	mRunLoop;
};

} // namespace

//----------------------------------------------------------------//
std::unique_ptr < VEXOURLOpener > VEXOURLOpener::CreateXdg ( VEXORunLoop& runLoop ) {

	return std::unique_ptr < VEXOURLOpener >( new VEXOURLOpenerXdg ( runLoop ));
}
