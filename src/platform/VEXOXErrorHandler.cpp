// VEXOXErrorHandler: the errors, described as Xlib describes them, kept
// under a lock, since any thread with a connection of its own may get one.
#include "platform/VEXOXErrorHandler.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <mutex>
#include <unistd.h>

namespace {

// Never destroyed: a library's thread may get an error while the process
// ends, after the program's own statics are gone.
struct Kept {
	std::mutex					mMutex;
	std::vector < std::string >	mErrors;
	size_t						mDropped = 0;
};

Kept& TheKept () {
	static Kept* kept = new Kept;
	return *kept;
}

//----------------------------------------------------------------//
// The error code's and the request's names, from Xlib's own tables.
int OnError ( Display* display, XErrorEvent* error ) {

	char name [ 128 ] = "";
	XGetErrorText ( display, error->error_code, name, sizeof ( name ));
	char number [ 16 ];
	snprintf ( number, sizeof ( number ), "%d", ( int )error->request_code );
	char request [ 64 ] = "";
	XGetErrorDatabaseText ( display, "XRequest", number, "", request, sizeof ( request ));

	char line [ 320 ];
	snprintf ( line, sizeof ( line ), "%s, request %s%s%s%s, resource 0x%lx", name, number,
		*request ? " (" : "", request, *request ? ")" : "", ( unsigned long )error->resourceid );

	Kept& kept = TheKept ();
	std::lock_guard < std::mutex > lock ( kept.mMutex );
	if ( kept.mErrors.size () < VEXOXErrorHandler::MAX_KEPT ) {
		kept.mErrors.push_back ( line );
	}
	else {
		++kept.mDropped;
	}
	return 0;
}

//----------------------------------------------------------------//
// Xlib ends the process itself if this returns.
int OnIOError ( Display* display ) {

	const char* name = display ? DisplayString ( display ) : nullptr;
	char line [ 160 ];
	int length = snprintf ( line, sizeof ( line ), "vexo: the connection to the X server%s%s was lost; the game ends\n", name ? " " : "", name ? name : "" );
	ssize_t written = write ( STDERR_FILENO, line, ( size_t )length );
	( void )written;
	_exit ( 1 );
}

} // namespace

//----------------------------------------------------------------//
void VEXOXErrorHandler::Install () {

	TheKept ();
	XSetErrorHandler ( OnError );
	XSetIOErrorHandler ( OnIOError );
}

//----------------------------------------------------------------//
std::vector < std::string > VEXOXErrorHandler::TakeErrors ( size_t& dropped ) {

	Kept& kept = TheKept ();
	std::lock_guard < std::mutex > lock ( kept.mMutex );
	std::vector < std::string > errors;
	errors.swap ( kept.mErrors );
	dropped = kept.mDropped;
	kept.mDropped = 0;
	return errors;
}
