// The process's X error handler (run under Xvfb): a request that fails on
// a connection of the process's own, on the main thread or another, is
// kept with Xlib's names for it and ends nothing; past the bound, errors
// are counted.
#include "platform/VEXOXErrorHandler.h"

#include <gtest/gtest.h>

#include <thread>

#include <X11/Xlib.h>

namespace {

// A window id no client made: asking after it fails with BadWindow.
const Window NO_WINDOW = 0x3fffff;

void AskAfterNoWindow ( int times ) {

	Display* display = XOpenDisplay ( nullptr );
	ASSERT_NE ( display, nullptr ) << "no X display: run under xvfb-run";
	for ( int i = 0; i < times; ++i ) {
		XWindowAttributes attributes;
		XGetWindowAttributes ( display, NO_WINDOW, &attributes );
	}
	XSync ( display, False );
	XCloseDisplay ( display );
}

} // namespace

//----------------------------------------------------------------//
TEST ( VEXOXErrorHandlerTest, AFailedRequestIsKeptAndEndsNothing ) {

	// The handlers are the process's: the other tests' (GTK's) come back after.
	XErrorHandler before = XSetErrorHandler ( nullptr );
	XIOErrorHandler beforeIO = XSetIOErrorHandler ( nullptr );
	VEXOXErrorHandler::Install ();
	size_t dropped = 0;
	VEXOXErrorHandler::TakeErrors ( dropped );

	std::thread other ([]() { AskAfterNoWindow ( 1 ); });
	other.join ();
	std::vector < std::string > errors = VEXOXErrorHandler::TakeErrors ( dropped );
	ASSERT_EQ ( errors.size (), 1u );
	EXPECT_NE ( errors [ 0 ].find ( "BadWindow" ), std::string::npos ) << errors [ 0 ];
	EXPECT_NE ( errors [ 0 ].find ( "X_GetWindowAttributes" ), std::string::npos ) << errors [ 0 ];
	EXPECT_NE ( errors [ 0 ].find ( "0x3fffff" ), std::string::npos ) << errors [ 0 ];
	EXPECT_EQ ( dropped, 0u );

	AskAfterNoWindow (( int )VEXOXErrorHandler::MAX_KEPT + 5 );
	EXPECT_EQ ( VEXOXErrorHandler::TakeErrors ( dropped ).size (), VEXOXErrorHandler::MAX_KEPT );
	EXPECT_EQ ( dropped, 5u );
	EXPECT_TRUE ( VEXOXErrorHandler::TakeErrors ( dropped ).empty ());
	EXPECT_EQ ( dropped, 0u );

	XSetErrorHandler ( before );
	XSetIOErrorHandler ( beforeIO );
}
