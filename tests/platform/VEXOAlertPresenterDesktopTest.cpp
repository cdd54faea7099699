// Alerts as desktop dialogs, with stand-ins for zenity and kdialog on PATH:
// each program gets the alert's text and buttons as arguments, its answer
// comes back through the run loop while frames go on, and closing every
// alert ends the dialogs without answering them.
#include "foundation/ScratchDir.h"
#include "platform/VEXOAlertPresenterDesktop.h"
#include "support/TestWait.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace {

// Writes its arguments one a line, then waits, answers with a label or
// ends with a status, as the test's environment says.
const char* const STAND_IN =
	"#!/bin/sh\n"
	"printf '%s\\n' \"$@\" > \"$DIALOG_ARGS\"\n"
	"[ -n \"$DIALOG_WAIT\" ] && exec /bin/sleep 30\n"
	"[ -n \"$DIALOG_PRESS\" ] && printf '%s\\n' \"$DIALOG_PRESS\"\n"
	"exit \"$DIALOG_STATUS\"\n";

// Notes each start's title and whether another dialog was showing then
// (its lock taken), shows for DIALOG_SLEEP seconds and presses "Yes";
// closed, it ends with what it started.
const char* const QUEUED_STAND_IN =
	"#!/bin/sh\n"
	"/bin/mkdir \"$DIALOG_LOCK\" 2>/dev/null || echo overlap >> \"$DIALOG_LOG\"\n"
	"for arg; do case \"$arg\" in --title=*) echo \"${arg#--title=}\" >> \"$DIALOG_LOG\" ;; esac; done\n"
	"/bin/sleep \"$DIALOG_SLEEP\" &\n"
	"trap 'kill $!; /bin/rmdir \"$DIALOG_LOCK\"; exit 143' TERM\n"
	"wait $!\n"
	"/bin/rmdir \"$DIALOG_LOCK\"\n"
	"echo Yes\n"
	"exit 1\n";

class VEXOAlertPresenterDesktopTest : public ::testing::Test {
protected:

	void SetUp () override {
		const char* path = getenv ( "PATH" );
		const char* display = getenv ( "DISPLAY" );
		this->mPath = path ? path : "";
		this->mDisplay = display ? display : "";
		this->mHadDisplay = display != nullptr;
		setenv ( "DISPLAY", ":99", 1 );
		setenv ( "DIALOG_ARGS", ( this->mScratch / "args.txt" ).c_str (), 1 );
	}

	void TearDown () override {
		setenv ( "PATH", this->mPath.c_str (), 1 );
		if ( this->mHadDisplay ) setenv ( "DISPLAY", this->mDisplay.c_str (), 1 );
		else unsetenv ( "DISPLAY" );
		for ( const char* name : { "DIALOG_ARGS", "DIALOG_WAIT", "DIALOG_PRESS", "DIALOG_STATUS", "DIALOG_LOCK", "DIALOG_LOG", "DIALOG_SLEEP" }) unsetenv ( name );
	}

	// The only program on PATH.
	void Install ( const char* program, const char* script = STAND_IN ) {
		std::string file = this->mScratch / program;
		ASSERT_TRUE ( ScratchDir::WriteFile ( file, script ));
		chmod ( file.c_str (), 0755 );
		setenv ( "PATH", this->mScratch.Path ().c_str (), 1 );
	}

	// Passes until the alert is answered; false when it never is.
	bool Answer ( VEXOAlertPresenter& presenter, const VEXOAlert& alert, int& button, std::string& error ) {
		bool answered = false;
		presenter.Show ( alert, [ & ]( int pressed, const std::string& why ) {
			answered = true;
			button = pressed;
			error = why;
		});
		return this->PassUntil ([ & ] { return answered; });
	}

	template < typename DONE >
	bool PassUntil ( DONE done ) {
		return TestWait::Until ( done, [ this ] { this->mRunLoop.RunPass ( 0.01 ); });
	}

	std::string Arguments () { return ScratchDir::ReadFile ( this->mScratch / "args.txt" ); }

	ScratchDir		mScratch;
	VEXORunLoop		mRunLoop;
	std::string		mPath;
	std::string		mDisplay;
	bool			mHadDisplay = false;
};

VEXOAlert MakeAlert () {
	VEXOAlert alert;
	alert.mTitle = "Quit?";
	alert.mMessage = "<b>Progress</b> is saved";
	alert.mButtons = { "Cancel", "Yes", "No" };
	alert.mCancelButtonIndex = 0;
	return alert;
}

} // namespace

//----------------------------------------------------------------//
// zenity prints the pressed button's label; closing the dialog prints
// nothing and is the cancel button; any other status is an error.
TEST_F ( VEXOAlertPresenterDesktopTest, ZenityAnswersWithTheLabelOfTheButton ) {

	static const struct {
		const char*	mPress;
		const char*	mStatus;
		int			mButton;
		const char*	mError;
	} cases [] = {
		{ "Yes", "1", 1, "" },
		{ "No", "1", 2, "" },
		{ "", "1", 0, "" },
		{ "", "255", 0, "zenity ended with status 255" },
	};
	this->Install ( "zenity" );
	std::unique_ptr < VEXOAlertPresenter > presenter = VEXOAlertPresenter::CreateDesktop ( this->mRunLoop );
	for ( const auto& entry : cases ) {
		SCOPED_TRACE ( entry.mPress );
		setenv ( "DIALOG_PRESS", entry.mPress, 1 );
		setenv ( "DIALOG_STATUS", entry.mStatus, 1 );
		int button = -2;
		std::string error;
		ASSERT_TRUE ( this->Answer ( *presenter, MakeAlert (), button, error ));
		EXPECT_EQ ( button, entry.mButton );
		EXPECT_EQ ( error, entry.mError );
	}
	EXPECT_EQ ( this->Arguments (), "--question\n--switch\n--no-markup\n--title=Quit?\n--text=<b>Progress</b> is saved\n--extra-button=Cancel\n--extra-button=Yes\n--extra-button=No\n" );
}

//----------------------------------------------------------------//
// kdialog's yes, no and cancel are the other buttons in order and then the
// cancel button.
TEST_F ( VEXOAlertPresenterDesktopTest, KDialogAnswersWithItsStatus ) {

	static const struct {
		const char*	mStatus;
		int			mButton;
	} cases [] = {
		{ "0", 1 },
		{ "1", 2 },
		{ "2", 0 },
	};
	this->Install ( "kdialog" );
	std::unique_ptr < VEXOAlertPresenter > presenter = VEXOAlertPresenter::CreateDesktop ( this->mRunLoop );
	for ( const auto& entry : cases ) {
		SCOPED_TRACE ( entry.mStatus );
		setenv ( "DIALOG_STATUS", entry.mStatus, 1 );
		int button = -2;
		std::string error;
		ASSERT_TRUE ( this->Answer ( *presenter, MakeAlert (), button, error ));
		EXPECT_EQ ( button, entry.mButton );
		EXPECT_EQ ( error, "" );
	}
	EXPECT_EQ ( this->Arguments (), "--title\nQuit?\n--yesnocancel\n<b>Progress</b> is saved\n--yes-label\nYes\n--no-label\nNo\n--cancel-label\nCancel\n" );
}

//----------------------------------------------------------------//
// While the dialog shows, the run loop goes on; closing every alert ends
// the dialog and answers nothing.
TEST_F ( VEXOAlertPresenterDesktopTest, ThePendingAlertLetsFramesRunAndClosesUnanswered ) {

	this->Install ( "zenity" );
	setenv ( "DIALOG_WAIT", "1", 1 );
	std::unique_ptr < VEXOAlertPresenter > presenter = VEXOAlertPresenter::CreateDesktop ( this->mRunLoop );
	bool answered = false;
	presenter->Show ( MakeAlert (), [ & ]( int, const std::string& ) { answered = true; });
	int passes = 0;
	this->mRunLoop.Post ([ & ]() { ++passes; }, 0.0 );
	for ( int i = 0; i < 20; ++i ) {
		this->mRunLoop.RunPass ( 0.01 );
	}
	EXPECT_EQ ( passes, 1 );
	EXPECT_FALSE ( answered );

	presenter->CloseAll ();
	for ( int i = 0; i < 100; ++i ) {
		this->mRunLoop.RunPass ( 0.01 );
	}
	EXPECT_FALSE ( answered );
}

//----------------------------------------------------------------//
// Alerts asked for together show one at a time, in order, each once the
// one before it is answered; closing every alert ends the one showing and
// drops the rest, none of them answered.
TEST_F ( VEXOAlertPresenterDesktopTest, AlertsQueueAndShowOneAtATime ) {

	static const struct {
		const char*	mName;
		int			mCount;
		const char*	mSleep;
		bool		mCloseAll;
	} cases [] = {
		{ "answered in turn", 12, "0.02", false },
		{ "closed while the first shows", 5, "30", true },
	};
	this->Install ( "zenity", QUEUED_STAND_IN );
	std::string log = this->mScratch / "log.txt";
	setenv ( "DIALOG_LOCK", ( this->mScratch / "showing" ).c_str (), 1 );
	setenv ( "DIALOG_LOG", log.c_str (), 1 );
	for ( const auto& entry : cases ) {
		SCOPED_TRACE ( entry.mName );
		ScratchDir::WriteFile ( log, "" );
		setenv ( "DIALOG_SLEEP", entry.mSleep, 1 );
		std::unique_ptr < VEXOAlertPresenter > presenter = VEXOAlertPresenter::CreateDesktop ( this->mRunLoop );
		std::vector < std::string > answers;
		std::string expected;
		for ( int i = 1; i <= entry.mCount; ++i ) {
			VEXOAlert alert = MakeAlert ();
			alert.mTitle = std::to_string ( i );
			presenter->Show ( alert, [ &answers, i ]( int button, const std::string& error ) {
				answers.push_back ( std::to_string ( i ) + ":" + std::to_string ( button ) + error );
			});
			expected += alert.mTitle + "\n";
		}
		if ( entry.mCloseAll ) {
			EXPECT_TRUE ( this->PassUntil ([ & ] { return ScratchDir::ReadFile ( log ) == "1\n"; })) << "the first alert did not show";
			presenter->CloseAll ();
			for ( int i = 0; i < 50; ++i ) {
				this->mRunLoop.RunPass ( 0.01 );
			}
			EXPECT_TRUE ( answers.empty ());
			EXPECT_EQ ( ScratchDir::ReadFile ( log ), "1\n" );
			continue;
		}
		this->PassUntil ([ & ] { return ( int )answers.size () >= entry.mCount; });
		std::vector < std::string > inOrder;
		for ( int i = 1; i <= entry.mCount; ++i ) {
			inOrder.push_back ( std::to_string ( i ) + ":1" );
		}
		EXPECT_EQ ( answers, inOrder );
		EXPECT_EQ ( ScratchDir::ReadFile ( log ), expected );
	}
}
