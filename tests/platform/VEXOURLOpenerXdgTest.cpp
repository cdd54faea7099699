// The desktop's URL opener: xdg-open and xdg-mime as stand-in scripts on
// the path, which write down how they were started.
#include "platform/VEXORunLoop.h"
#include "platform/VEXOURLOpener.h"

#include "foundation/ScratchDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>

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

	// Passes until every child has been reaped, or a few seconds went by.
	bool ReapAll () {
		for ( int i = 0; i < 400; ++i ) {
			if ( waitpid ( -1, nullptr, WNOHANG ) < 0 && errno == ECHILD ) return true;
			this->mRunLoop.RunPass ( 0.01 );
		}
		return false;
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
// The handler query names the scheme's MIME type; no handler, or no
// xdg-mime at all, is no.
TEST_F ( VEXOURLOpenerXdgTest, CanOpenAsksForTheSchemesDefaultHandler ) {

	this->WriteTool ( "xdg-mime", "[ \"$1 $2 $3\" = 'query default x-scheme-handler/https' ] && echo browser.desktop\nexit 0\n" );

	EXPECT_TRUE ( this->mOpener->CanOpenURL ( URL ( "HTTPS://example.org" )));
	EXPECT_FALSE ( this->mOpener->CanOpenURL ( URL ( "gopher://example.org" )));
	EXPECT_FALSE ( this->mOpener->CanOpenURL ( URL ( "relative/path" )));
	EXPECT_FALSE ( this->mOpener->OpenURL ( URL ( "relative/path" )));

	setenv ( "PATH", "/nonexistent", 1 );
	EXPECT_FALSE ( this->mOpener->CanOpenURL ( URL ( "https://example.org" )));
	EXPECT_FALSE ( this->mOpener->OpenURL ( URL ( "https://example.org" )));
	EXPECT_TRUE ( this->ReapAll ());
}
