// VEXOURLOpenerXdg: xdg-open opens a URL, xdg-mime names the handler of its
// scheme, both started as child processes (VEXOChildProcess). A handler
// query is answered from what xdg-mime wrote once xdg-mime itself has
// exited, whatever child of its own still holds its output, and is kept
// for the scheme; the queries are polled from the run loop, so no frame
// waits for them.
#include "platform/VEXOURLOpener.h"
#include "platform/VEXOChildProcess.h"
#include "platform/VEXORunLoop.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

// How long a handler query may take before it counts as no handler.
const double QUERY_TIMEOUT = 2.0;
// How often the queries still running are looked at.
const double POLL_INTERVAL = 0.02;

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
	Handler FindHandler ( const std::string& scheme ) override {

		if ( scheme.empty ()) return HANDLER_NONE;
		auto known = this->mKnown.find ( scheme );
		if ( known != this->mKnown.end ()) return known->second;
		if ( this->mAsking.count ( scheme )) return HANDLER_UNKNOWN;

		int pipeFDs [ 2 ];
		if ( pipe2 ( pipeFDs, O_CLOEXEC | O_NONBLOCK ) != 0 ) return HANDLER_NONE;
		std::string error;
		pid_t pid = VEXOChildProcess::Start ({ "xdg-mime", "query", "default", "x-scheme-handler/" + scheme }, pipeFDs [ 1 ], error );
		close ( pipeFDs [ 1 ]);
		if ( pid < 0 ) {
			close ( pipeFDs [ 0 ]);
			return this->mKnown [ scheme ] = HANDLER_NONE;
		}

		if ( this->mAsking.empty ()) {
			this->mRunLoop.Post ([ this ]() { this->Poll (); }, POLL_INTERVAL, this );
		}
		this->mAsking [ scheme ] = Query { pid, pipeFDs [ 0 ], "", Now () + QUERY_TIMEOUT };
		return HANDLER_UNKNOWN;
	}

	//----------------------------------------------------------------//
	void FindHandlers ( const std::vector < std::string >& schemes ) override {

		for ( const std::string& scheme : schemes ) {
			this->FindHandler ( scheme );
		}
		while ( !this->mAsking.empty ()) {
			poll ( nullptr, 0, ( int )( POLL_INTERVAL * 1e3 ));
			this->Check ();
		}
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

	//----------------------------------------------------------------//
	~VEXOURLOpenerXdg () override {

		this->mRunLoop.CancelOwner ( this );
		for ( auto& asking : this->mAsking ) {
			this->GiveUp ( asking.second );
		}
	}

private:

	struct Query {
		pid_t		mPid;
		int			mOutput;
		std::string	mText;
		double		mDeadline;
	};

	//----------------------------------------------------------------//
	// Takes in what each query wrote; one whose xdg-mime has exited is
	// answered by it: the handler's desktop file name, or nothing. One past
	// its time is no handler.
	void Check () {

		for ( auto asking = this->mAsking.begin (); asking != this->mAsking.end (); ) {
			Query& query = asking->second;
			int status = 0;
			pid_t ended = waitpid ( query.mPid, &status, WNOHANG );
			this->Drain ( query );
			Handler handler = HANDLER_UNKNOWN;
			if ( ended == query.mPid || ended < 0 ) {
				close ( query.mOutput );
				bool named = query.mText.find_first_not_of ( " \t\r\n" ) != std::string::npos;
				handler = ( ended == query.mPid && WIFEXITED ( status ) && named ) ? HANDLER_FOUND : HANDLER_NONE;
			}
			else if ( Now () >= query.mDeadline ) {
				this->GiveUp ( query );
				handler = HANDLER_NONE;
			}
			if ( handler == HANDLER_UNKNOWN ) {
				++asking;
				continue;
			}
			this->mKnown [ asking->first ] = handler;
			asking = this->mAsking.erase ( asking );
		}
	}

	//----------------------------------------------------------------//
	static void Drain ( Query& query ) {

		char buffer [ 256 ];
		ssize_t size;
		while (( size = read ( query.mOutput, buffer, sizeof ( buffer ))) > 0 || ( size < 0 && errno == EINTR )) {
			if ( size > 0 ) {
				query.mText.append ( buffer, ( size_t )size );
			}
		}
	}

	//----------------------------------------------------------------//
	void GiveUp ( Query& query ) {

		kill ( query.mPid, SIGKILL );
		close ( query.mOutput );
		VEXOChildProcess::Reap ( this->mRunLoop, query.mPid );
	}

	//----------------------------------------------------------------//
	void Poll () {

		this->Check ();
		if ( !this->mAsking.empty ()) {
			this->mRunLoop.Post ([ this ]() { this->Poll (); }, POLL_INTERVAL, this );
		}
	}

	VEXORunLoop&						mRunLoop;
	std::map < std::string, Handler >	mKnown;
	std::map < std::string, Query >		mAsking;
};

} // namespace

//----------------------------------------------------------------//
std::unique_ptr < VEXOURLOpener > VEXOURLOpener::CreateXdg ( VEXORunLoop& runLoop ) {

	return std::unique_ptr < VEXOURLOpener >( new VEXOURLOpenerXdg ( runLoop ));
}
