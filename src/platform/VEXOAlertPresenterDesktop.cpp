// VEXOAlertPresenterDesktop: each alert's dialog program and how its answer
// comes back. zenity prints the label of the button pressed (with --switch
// every button is one of its extra buttons, and nothing is printed when
// the dialog is closed); kdialog answers 0, 1 or 2 in its exit status for
// its yes, no and cancel buttons, the alert's cancel button taking the last.
#include "platform/VEXOAlertPresenterDesktop.h"

#include "platform/VEXOChildProcess.h"

#include <algorithm>
#include <csignal>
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
void VEXOAlertPresenterDesktop::CloseAll () {

	for ( const std::weak_ptr < Dialog >& weak : this->mDialogs ) {
		std::shared_ptr < Dialog > dialog = weak.lock ();
		if ( dialog && !dialog->mClosed ) {
			dialog->mClosed = true;
			kill ( dialog->mPid, SIGTERM );
		}
	}
	this->mDialogs.clear ();
}

//----------------------------------------------------------------//
// Any status but the answers the program gives is a dialog that could not
// show, and the alert hears why.
void VEXOAlertPresenterDesktop::Show ( const VEXOAlert& alert, DismissHandler onDismiss ) {

	bool zenity = HasDisplay () && VEXOChildProcess::IsInstalled ( "zenity" );
	std::vector < int > order = KDialogOrder ( alert );
	bool kdialog = !zenity && HasDisplay () && !order.empty () && order.size () <= 3 && VEXOChildProcess::IsInstalled ( "kdialog" );
	if ( !zenity && !kdialog ) {
		this->mFallback.Show ( alert, std::move ( onDismiss ));
		return;
	}

	std::shared_ptr < Dialog > dialog ( new Dialog ());
	std::string program = zenity ? "zenity" : "kdialog";
	auto onExit = [ dialog, alert, order, zenity, program, onDismiss ]( int exitStatus, const std::string& output ) {
		if ( dialog->mClosed ) return;
		dialog->mClosed = true;
		int button = zenity ? ZenityButton ( alert, exitStatus, output ) : ( exitStatus >= 0 && exitStatus < ( int )order.size ()) ? order [( size_t )exitStatus ] : NO_BUTTON;
		bool closed = zenity && exitStatus == ZENITY_BUTTON;
		std::string error = ( button == NO_BUTTON && !closed ) ? program + " ended with status " + std::to_string ( exitStatus ) : "";
		onDismiss ( button == NO_BUTTON ? alert.mCancelButtonIndex : button, error );
	};

	std::string error;
	if ( !VEXOChildProcess::Spawn ( this->mRunLoop, zenity ? ZenityCommand ( alert ) : KDialogCommand ( alert, order ), zenity, onExit, error, &dialog->mPid )) {
		this->mRunLoop.Post ([ alert, onDismiss, error ]() { onDismiss ( alert.mCancelButtonIndex, error ); }, 0.0, this );
		return;
	}
	this->mDialogs.erase ( std::remove_if ( this->mDialogs.begin (), this->mDialogs.end (), []( const std::weak_ptr < Dialog >& weak ) { return weak.expired (); }), this->mDialogs.end ());
	this->mDialogs.push_back ( dialog );
}

//----------------------------------------------------------------//
VEXOAlertPresenterDesktop::~VEXOAlertPresenterDesktop () {

	this->CloseAll ();
	this->mRunLoop.CancelOwner ( this );
}
