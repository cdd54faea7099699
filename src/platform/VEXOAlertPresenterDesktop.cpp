// VEXOAlertPresenterDesktop: each alert's dialog program and how its answer
// comes back. zenity prints the label of the button pressed (with --switch
// every button is one of its extra buttons, and nothing is printed when
// the dialog is closed); kdialog answers 0, 1 or 2 in its exit status for
// its yes, no and cancel buttons, the alert's cancel button taking the last.
#include "platform/VEXOAlertPresenterDesktop.h"

#include <cstdlib>

namespace {

const int ZENITY_BUTTON = 1;		// the status that comes with a button's label

//----------------------------------------------------------------//
bool HasDisplay () {
	const char* x11 = getenv ( "DISPLAY" );
	const char* wayland = getenv ( "WAYLAND_DISPLAY" );
	return ( x11 && *x11 ) || ( wayland && *wayland );
}

//----------------------------------------------------------------//
// The alert's buttons as kdialog places them: the others in order, then
// the cancel button.
std::vector < int > KDialogOrder ( const VEXOAlert& alert ) {

	std::vector < int > order;
	for ( int i = 0; i < ( int )alert.mButtons.size (); ++i ) {
		if ( i != alert.mCancelButtonIndex ) order.push_back ( i );
	}
	if ( alert.mCancelButtonIndex >= 0 ) order.push_back ( alert.mCancelButtonIndex );
	return order;
}

//----------------------------------------------------------------//
std::vector < std::string > KDialogCommand ( const VEXOAlert& alert, const std::vector < int >& order ) {

	static const char* const kinds [] = { "--msgbox", "--yesno", "--yesnocancel" };
	static const char* const labels [] = { "--yes-label", "--no-label", "--cancel-label" };
	std::vector < std::string > command = { "kdialog", "--title", alert.mTitle, kinds [ order.size () - 1 ], alert.mMessage };
	for ( size_t i = 0; order.size () > 1 && i < order.size (); ++i ) {
		command.insert ( command.end (), { labels [ i ], alert.mButtons [( size_t )order [ i ]]});
	}
	return command;
}

//----------------------------------------------------------------//
// Text as it stands: no markup. An empty text would show zenity's own question.
std::vector < std::string > ZenityCommand ( const VEXOAlert& alert ) {

	std::vector < std::string > command = { "zenity", "--question", "--switch", "--no-markup", "--title=" + alert.mTitle, "--text=" + ( alert.mMessage.empty () ? std::string ( " " ) : alert.mMessage )};
	for ( const std::string& button : alert.mButtons ) {
		command.push_back ( "--extra-button=" + button );
	}
	return command;
}

//----------------------------------------------------------------//
int ZenityButton ( const VEXOAlert& alert, int exitStatus, const std::string& output ) {

	if ( exitStatus != ZENITY_BUTTON ) return VEXOAlertPresenter::NO_BUTTON;
	std::string label = output.substr ( 0, output.find ( '\n' ));
	for ( size_t i = 0; i < alert.mButtons.size (); ++i ) {
		if ( alert.mButtons [ i ] == label ) return ( int )i;
	}
	return alert.mCancelButtonIndex;
}

} // namespace

//----------------------------------------------------------------//
std::unique_ptr < VEXOAlertPresenter > VEXOAlertPresenter::CreateDesktop ( VEXORunLoop& runLoop ) {
	return std::unique_ptr < VEXOAlertPresenter >( new VEXOAlertPresenterDesktop ( runLoop ));
}

//----------------------------------------------------------------//
// The pending alerts go unanswered too.
void VEXOAlertPresenterDesktop::CloseAll () {

	this->mPending.clear ();
	if ( this->mDialog ) {
		this->mDialog->Close ();
		this->mDialog.reset ();
	}
	this->mFallback.CloseAll ();
	this->mRunLoop.CancelOwner ( this );
	this->mShowing = false;
}

//----------------------------------------------------------------//
void VEXOAlertPresenterDesktop::Show ( const VEXOAlert& alert, DismissHandler onDismiss ) {

	this->mPending.push_back ({ alert, std::move ( onDismiss )});
	this->ShowNext ();
}

//----------------------------------------------------------------//
// Any status but the answers the program gives is a dialog that could not
// show, and the alert hears why. However an alert is dismissed, the next
// one shows after its handler has run.
void VEXOAlertPresenterDesktop::ShowNext () {

	if ( this->mShowing || this->mPending.empty ()) return;
	this->mShowing = true;
	VEXOAlert alert = std::move ( this->mPending.front ().mAlert );
	DismissHandler handler = std::move ( this->mPending.front ().mOnDismiss );
	this->mPending.pop_front ();
	DismissHandler onDismiss = [ this, handler ]( int button, const std::string& error ) {
		this->mShowing = false;
		this->mDialog.reset ();
		handler ( button, error );
		this->ShowNext ();
	};

	bool zenity = HasDisplay () && VEXOChildProcess::IsInstalled ( "zenity" );
	std::vector < int > order = KDialogOrder ( alert );
	bool kdialog = !zenity && HasDisplay () && !order.empty () && order.size () <= 3 && VEXOChildProcess::IsInstalled ( "kdialog" );
	if ( !zenity && !kdialog ) {
		this->mFallback.Show ( alert, onDismiss );
		return;
	}

	std::string program = zenity ? "zenity" : "kdialog";
	auto onExit = [ alert, order, zenity, program, onDismiss ]( int exitStatus, const std::string& output ) {
		int button = zenity ? ZenityButton ( alert, exitStatus, output ) : ( exitStatus >= 0 && exitStatus < ( int )order.size ()) ? order [( size_t )exitStatus ] : NO_BUTTON;
		bool closed = zenity && exitStatus == ZENITY_BUTTON;
		std::string error = ( button == NO_BUTTON && !closed ) ? program + " ended with status " + std::to_string ( exitStatus ) : "";
		onDismiss ( button == NO_BUTTON ? alert.mCancelButtonIndex : button, error );
	};

	std::string error;
	this->mDialog = VEXOChildProcess::SpawnJob ( this->mRunLoop, zenity ? ZenityCommand ( alert ) : KDialogCommand ( alert, order ), zenity, onExit, error );
	if ( !this->mDialog ) {
		this->mRunLoop.Post ([ alert, onDismiss, error ]() { onDismiss ( alert.mCancelButtonIndex, error ); }, 0.0, this );
	}
}

//----------------------------------------------------------------//
VEXOAlertPresenterDesktop::~VEXOAlertPresenterDesktop () {

	this->CloseAll ();
}
