// Desktop programs run for the platform services: their output and exit
// status reach the run loop, they start with no signal blocked even when
// the host blocks SIGINT and SIGTERM, and a message handed to the mail
// program is one mailto URI that no part can turn into an option.
#include "platform/VEXOChildProcess.h"
#include "platform/VEXOMailComposer.h"
#include "support/TestWait.h"

#include <gtest/gtest.h>

#include <csignal>
#include <pthread.h>

namespace {

//----------------------------------------------------------------//
// Passes until the child has ended and been reaped; false when it never is.
bool RunUntilExit ( VEXORunLoop& runLoop, const bool& ended ) {
	return TestWait::Until ([ & ] { return ended; }, [ & ] { runLoop.RunPass ( 0.01 ); });
}

} // namespace

//----------------------------------------------------------------//
TEST ( VEXOChildProcessTest, OutputAndStatusArriveThroughTheRunLoop ) {

	VEXORunLoop runLoop;
	bool ended = false;
	int status = -2;
	std::string output;
	std::string error;
	ASSERT_TRUE ( VEXOChildProcess::Spawn ( runLoop, { "sh", "-c", "echo '$HOME; rm -rf' && exit 3" }, true, [ & ]( int exitStatus, const std::string& text ) {
		ended = true;
		status = exitStatus;
		output = text;
	}, error ));
	EXPECT_FALSE ( ended );
	ASSERT_TRUE ( RunUntilExit ( runLoop, ended ));
	EXPECT_EQ ( status, 3 );
	EXPECT_EQ ( output, "$HOME; rm -rf\n" );

	// Not captured, the output is not waited for: a program it started may
	// hold it open for longer.
	ended = false;
	ASSERT_TRUE ( VEXOChildProcess::Spawn ( runLoop, { "sh", "-c", "sleep 1 > /dev/null & exit 4" }, false, [ & ]( int exitStatus, const std::string& text ) {
		ended = true;
		status = exitStatus;
		output = text;
	}, error ));
	ASSERT_TRUE ( RunUntilExit ( runLoop, ended ));
	EXPECT_EQ ( status, 4 );
	EXPECT_EQ ( output, "" );

	EXPECT_FALSE ( VEXOChildProcess::Spawn ( runLoop, { "no-such-program-here" }, false, nullptr, error ));
	EXPECT_NE ( error.find ( "no-such-program-here" ), std::string::npos );
	EXPECT_TRUE ( VEXOChildProcess::IsInstalled ( "sh" ));
	EXPECT_FALSE ( VEXOChildProcess::IsInstalled ( "no-such-program-here" ));
}

//----------------------------------------------------------------//
TEST ( VEXOChildProcessTest, TheChildStartsWithNoSignalBlockedOrIgnored ) {

	sigset_t signals;
	sigset_t previous;
	sigemptyset ( &signals );
	sigaddset ( &signals, SIGINT );
	sigaddset ( &signals, SIGTERM );
	pthread_sigmask ( SIG_BLOCK, &signals, &previous );
	struct sigaction ignore = {};
	ignore.sa_handler = SIG_IGN;
	struct sigaction previousAction;
	sigaction ( SIGTERM, &ignore, &previousAction );

	VEXORunLoop runLoop;
	bool ended = false;
	std::string output;
	std::string error;
	bool started = VEXOChildProcess::Spawn ( runLoop, { "grep", "-E", "^Sig(Blk|Ign)", "/proc/self/status" }, true, [ & ]( int, const std::string& text ) {
		ended = true;
		output = text;
	}, error );
	bool reaped = started && RunUntilExit ( runLoop, ended );

	sigaction ( SIGTERM, &previousAction, nullptr );
	pthread_sigmask ( SIG_SETMASK, &previous, nullptr );
	ASSERT_TRUE ( reaped ) << error;
	// The C library's own real-time signals may stay as they were.
	unsigned long long blocked = 0;
	unsigned long long ignored = 0;
	ASSERT_EQ ( sscanf ( output.c_str (), "SigBlk: %llx SigIgn: %llx", &blocked, &ignored ), 2 ) << output;
	EXPECT_EQ ( blocked, 0u );
	unsigned long long terminating = ( 1ull << ( SIGINT - 1 )) | ( 1ull << ( SIGTERM - 1 ));
	EXPECT_EQ ( ignored & terminating, 0u );
}

//----------------------------------------------------------------//
TEST ( VEXOMailComposerTest, TheMessageIsOneEscapedMailtoURI ) {

	VEXOMail mail;
	mail.mRecipients = { "--help@example.org", "b c?@x" };
	mail.mSubject = "Hi & bye=1";
	mail.mBody = "é\n";
	EXPECT_EQ ( VEXOMailComposer::MailtoURI ( mail ), "mailto:--help%40example.org,b%20c%3F%40x?subject=Hi%20%26%20bye%3D1&body=%C3%A9%0A" );
}
