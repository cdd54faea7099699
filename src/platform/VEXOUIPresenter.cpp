// VEXOUIPresenter: the presentation stack and the orientation.
#include "platform/VEXOUIPresenter.h"

#include <algorithm>

//----------------------------------------------------------------//
// The handler runs in a later pass; a presentation dismissed by then hears
// nothing.
bool VEXOUIPresenter::Answer ( const VEXOPlatformValue& answer ) {

	if ( this->mPresented.empty ()) return false;
	// The answer is tied to the ID of the presentation on top now, not to its position, because
	// others may be presented or dismissed before the task runs.
	PresentationID id = this->mPresented.back ().mID;
	this->mRunLoop.Post ([ this, id, answer ]() {
		auto found = std::find_if ( this->mPresented.begin (), this->mPresented.end (), [ id ]( const Presentation& shown ) { return shown.mID == id; });
		if ( found == this->mPresented.end () || !found->mOnAnswer ) return;
		// The handler is copied first because it may dismiss its own presentation, which would
		// destroy the stored function while it is running. Answering does not remove the
		// presentation; that takes Dismiss.
		AnswerHandler handler = found->mOnAnswer;
		handler ( answer );
	}, 0.0, this );
	return true;
}

//----------------------------------------------------------------//
void VEXOUIPresenter::CloseKeyWindow () {

	this->mKeyWindowVisible = false;
	this->mRoot = nullptr;
	// Answers already posted find no presentation with their ID after this, so their handlers are
	// not called.
	this->mPresented.clear ();
}

//----------------------------------------------------------------//
void VEXOUIPresenter::DeviceOrientationChanged ( int orientation ) {

	if ( orientation == this->mOrientation || !this->mRoot || !this->mRoot->ShouldAutorotate ( orientation )) return;
	// The root is told before mOrientation changes, so during WillRotate the presenter still holds
	// the old orientation.
	this->mRoot->WillRotate ( orientation );
	this->mOrientation = orientation;
}

//----------------------------------------------------------------//
void VEXOUIPresenter::Dismiss ( PresentationID id ) {

	// An ID that is not on the stack removes nothing, so dismissing twice is harmless. The
	// presentation need not be the top one.
	this->mPresented.erase ( std::remove_if ( this->mPresented.begin (), this->mPresented.end (), [ id ]( const Presentation& shown ) {
		return shown.mID == id;
	}), this->mPresented.end ());
}

//----------------------------------------------------------------//
void VEXOUIPresenter::MakeKeyAndVisible ( const Rect& bounds, VEXOViewController* root, int deviceOrientation ) {

	this->mKeyWindowBounds = bounds;
	this->mKeyWindowVisible = true;
	this->mRoot = root;

	static const int preferred [] = { ORIENTATION_LANDSCAPE_RIGHT, ORIENTATION_LANDSCAPE_LEFT, ORIENTATION_PORTRAIT, ORIENTATION_PORTRAIT_UPSIDE_DOWN };
	this->mOrientation = deviceOrientation;
	// The device's own orientation stands if the root accepts it or there is no root. Otherwise
	// the first accepted entry of the list is taken: a root that allows both landscapes gets
	// ORIENTATION_LANDSCAPE_RIGHT. If it accepts none, the device's orientation remains.
	if ( !root || root->ShouldAutorotate ( deviceOrientation )) return;
	for ( int orientation : preferred ) {
		if ( root->ShouldAutorotate ( orientation )) {
			this->mOrientation = orientation;
			return;
		}
	}
}

//----------------------------------------------------------------//
VEXOUIPresenter::PresentationID VEXOUIPresenter::Present ( Presentation presentation ) {

	// The ID is given here, replacing whatever the caller's struct held, and the counter only goes
	// up, so a late answer cannot reach a newer presentation.
	presentation.mID = this->mNextID++;
	this->mPresented.push_back ( std::move ( presentation ));
	return this->mPresented.back ().mID;
}

//----------------------------------------------------------------//
VEXOUIPresenter::PresentationID VEXOUIPresenter::PresentModal ( const std::string& kind, AnswerHandler onAnswer ) {

	Presentation presentation;
	presentation.mKind = kind;
	presentation.mOnAnswer = std::move ( onAnswer );
	return this->Present ( std::move ( presentation ));
}

//----------------------------------------------------------------//
VEXOUIPresenter::PresentationID VEXOUIPresenter::PresentPopover ( const std::string& kind, const Rect& anchor, AnswerHandler onAnswer ) {

	Presentation presentation;
	presentation.mKind = kind;
	presentation.mPopover = true;
	presentation.mAnchor = anchor;
	presentation.mOnAnswer = std::move ( onAnswer );
	return this->Present ( std::move ( presentation ));
}

//----------------------------------------------------------------//
VEXOUIPresenter::VEXOUIPresenter ( VEXORunLoop& runLoop ) :
	mRunLoop ( runLoop ) {
}

//----------------------------------------------------------------//
VEXOUIPresenter::~VEXOUIPresenter () {
	// The tasks posted by Answer capture this, so they must not run once the presenter is gone.
	this->mRunLoop.CancelOwner ( this );
}
