// The desktop's URL opener: xdg-open and xdg-mime as stand-in scripts on
// the path, which write down how they were started.
#include "platform/VEXORunLoop.h"
#include "platform/VEXOURLOpener.h"

#include "foundation/ScratchDir.h"
#include "support/TestWait.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>

namespace {

class VEXOURLOpenerXdgTest : public ::testing::Test {
protected:

	void SetUp () override {
		const char* path = getenv ( "PATH" );
		this->mOldPath = path ? path : "";
		setenv ( "PATH", ( this->mScratch.Path () + ":" + this->mOldPath ).c_str (), 1 );
		this->mOpener = VEXOURLOpener::CreateXdg ( this->mRunLoop );
	}

	void TearDown () override {
		setenv ( "PATH", this->mOldPath.c_str (), 1 );
	}

	void WriteTool ( const std::string& name, const std::string& body ) {
		std::string path = this->mScratch / name;
		ASSERT_TRUE ( ScratchDir::WriteFile ( path, "#!/bin/sh\n" + body ));
		chmod ( path.c_str (), 0755 );
	}

	// Passes until every child has been reaped; false when one never is.
	bool ReapAll () {
		return TestWait::Until ([] { return waitpid ( -1, nullptr, WNOHANG ) < 0 && errno == ECHILD; },
			[ this ] { this->mRunLoop.RunPass ( 0.01 ); });
	}

	static VEXOURL URL ( const char* text ) {
		VEXOURL url;
		EXPECT_TRUE ( VEXOURL::Parse ( text, url )) << text;
		return url;
	}

	ScratchDir							mScratch;
	std::string							mOldPath;
	VEXORunLoop							mRunLoop;
	std::unique_ptr < VEXOURLOpener >	mOpener;
};

} // namespace

//----------------------------------------------------------------//
// What a shell would read as commands reaches xdg-open as one argument,
// and the child starts with no blocked or ignored signals even when the
// host blocks and ignores some.
TEST_F ( VEXOURLOpenerXdgTest, OpenPassesTheURLAsOneArgumentWithDefaultSignals ) {

	std::string record = this->mScratch / "opened";
	// The masks are read by the shell itself: a child it started to read them
	// could catch it in a fork, when it blocks every signal for a moment.
	this->WriteTool ( "xdg-open", "printf '%s|' \"$#\" \"$@\" > '" + record + "'\n"
		"while read -r key value; do\n"
		"\tcase \"$key\" in SigBlk:|SigIgn:) printf '%s\\t%s\\n' \"$key\" \"$value\" ;; esac\n"
		"done < /proc/$$/status >> '" + record + "'\n" );

	sigset_t blocked;
	sigset_t previous;
	sigemptyset ( &blocked );
	sigaddset ( &blocked, SIGTERM );
	sigaddset ( &blocked, SIGINT );
	pthread_sigmask ( SIG_BLOCK, &blocked, &previous );
	struct sigaction ignore = {};
	struct sigaction oldPipe;
	ignore.sa_handler = SIG_IGN;
	sigaction ( SIGPIPE, &ignore, &oldPipe );

	const char* text = "http://example.org/a;b&c='$(touch%20x)'*(y)";
	bool opened = this->mOpener->OpenURL ( URL ( text ));

	sigaction ( SIGPIPE, &oldPipe, nullptr );
	pthread_sigmask ( SIG_SETMASK, &previous, nullptr );

	ASSERT_TRUE ( opened );
	ASSERT_TRUE ( this->ReapAll ()) << "the child was not reaped";
	std::string written = ScratchDir::ReadFile ( record );
	EXPECT_EQ ( written.substr ( 0, written.find ( '\n' ) + 1 ), std::string ( "1|" ) + text + "|SigBlk:\t0000000000000000\n" );
	// Signal n is bit n - 1; the C library keeps its own from 32 on.
	size_t ignored = written.find ( "SigIgn:\t" );
	ASSERT_NE ( ignored, std::string::npos ) << written;
	unsigned long long mask = strtoull ( written.c_str () + ignored + 8, nullptr, 16 );
	EXPECT_EQ ( mask & 0x7fffffffull, 0ull ) << written;
}

//----------------------------------------------------------------//
// The handler query names the scheme's MIME type and never waits: its
// answer is known from a later pass, kept for the scheme, and comes from
// what xdg-mime wrote once it exited, even while a child it left behind
// holds its output. One that takes too long is no handler; so is no
// xdg-mime at all.
TEST_F ( VEXOURLOpenerXdgTest, HandlerQueriesAnswerFromTheRunLoopWithoutWaiting ) {

	typedef VEXOURLOpener::Handler Handler;
	static const struct {
		const char*	mScheme;
		Handler		mHandler;
	} cases [] = {
		{ "https", VEXOURLOpener::HANDLER_FOUND },
		{ "gopher", VEXOURLOpener::HANDLER_NONE },
		{ "held", VEXOURLOpener::HANDLER_FOUND },
		{ "slow", VEXOURLOpener::HANDLER_NONE },
	};
	std::string asked = this->mScratch / "asked";
	this->WriteTool ( "xdg-mime", "echo \"$1 $2 $3\" >> '" + asked + "'\n"
		"case \"$3\" in\n"
		"\tx-scheme-handler/https) echo browser.desktop ;;\n"
		"\tx-scheme-handler/held) echo held.desktop; /bin/sleep 5 & ;;\n"
		"\tx-scheme-handler/slow) exec /bin/sleep 30 ;;\n"
		"esac\n"
		"exit 0\n" );

	for ( const auto& entry : cases ) {
		SCOPED_TRACE ( entry.mScheme );
		timespec start;
		clock_gettime ( CLOCK_MONOTONIC, &start );
		EXPECT_EQ ( this->mOpener->FindHandler ( entry.mScheme ), VEXOURLOpener::HANDLER_UNKNOWN );
		timespec asked_;
		clock_gettime ( CLOCK_MONOTONIC, &asked_ );
		EXPECT_LT (( asked_.tv_sec - start.tv_sec ) + ( asked_.tv_nsec - start.tv_nsec ) * 1e-9, 0.5 ) << "the query waited";

		Handler handler = VEXOURLOpener::HANDLER_UNKNOWN;
		TestWait::Until ([ & ] { return handler != VEXOURLOpener::HANDLER_UNKNOWN; }, [ & ] {
			this->mRunLoop.RunPass ( 0.01 );
			handler = this->mOpener->FindHandler ( entry.mScheme );
		});
		EXPECT_EQ ( handler, entry.mHandler );
	}
	// Known answers are kept: nothing is asked again.
	for ( const auto& entry : cases ) {
		EXPECT_EQ ( this->mOpener->FindHandler ( entry.mScheme ), entry.mHandler ) << entry.mScheme;
	}
	EXPECT_EQ ( ScratchDir::ReadFile ( asked ), "query default x-scheme-handler/https\nquery default x-scheme-handler/gopher\n"
		"query default x-scheme-handler/held\nquery default x-scheme-handler/slow\n" );

	// At the launch the answers are waited for, side by side.
	std::unique_ptr < VEXOURLOpener > launching = VEXOURLOpener::CreateXdg ( this->mRunLoop );
	launching->FindHandlers ({ "https", "held", "gopher" });
	EXPECT_EQ ( launching->FindHandler ( "https" ), VEXOURLOpener::HANDLER_FOUND );
	EXPECT_EQ ( launching->FindHandler ( "held" ), VEXOURLOpener::HANDLER_FOUND );
	EXPECT_EQ ( launching->FindHandler ( "gopher" ), VEXOURLOpener::HANDLER_NONE );
	EXPECT_FALSE ( this->mOpener->OpenURL ( URL ( "relative/path" )));

	setenv ( "PATH", "/nonexistent", 1 );
	std::unique_ptr < VEXOURLOpener > bare = VEXOURLOpener::CreateXdg ( this->mRunLoop );
	EXPECT_EQ ( bare->FindHandler ( "https" ), VEXOURLOpener::HANDLER_NONE );
	EXPECT_FALSE ( this->mOpener->OpenURL ( URL ( "https://example.org" )));
	EXPECT_TRUE ( this->ReapAll ());
}
