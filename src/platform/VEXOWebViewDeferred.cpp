// VEXOWebViewDeferred: the backend's start stepped across passes, the
// requests kept meanwhile, and the backend's view's calls passed on.
#include "platform/VEXOWebViewDeferred.h"

//----------------------------------------------------------------//
// In the call too, so that once the backend has started a view is there at
// once.
void VEXOWebViewDeferred::Advance () {

	// The step gets this view as placedAs, so the backend's windows can follow its frame, and
	// false lets it answer null while steps remain.
	std::unique_ptr < VEXOWebView > view = this->mStep ( *this, false );
	// A view ends the chain: nothing more is posted. A start of four null steps and then a view
	// takes the call in the constructor and four posted passes.
	if ( view ) {
		this->Adopt ( std::move ( view ));
		return;
	}
	// The post captures a bare this, so it is posted under this view as owner: CancelOwner can
	// then drop it before it runs on a view that is gone.
	this->mRunLoop.Post ([ this ]() { this->Advance (); }, 0.0, this );
}

//----------------------------------------------------------------//
void VEXOWebViewDeferred::Adopt ( std::unique_ptr < VEXOWebView > view ) {

	// When EvaluateJavaScript ends the start early, an Advance is still posted; left there, it
	// would step again and could replace the view adopted here.
	this->mRunLoop.CancelOwner ( this );
	this->mView = std::move ( view );
	// Delegate and settings come before the kept requests, so that the first load is already heard
	// and runs with the settings the game chose.
	this->mView->SetDelegate ( this );
	this->mView->SetSettings ( this->GetSettings ());
	// The list is emptied before it runs. Since mView is set by now, a request that leads back
	// into Ask goes straight to the view and never grows the vector being walked.
	std::vector < Request > requests;
	requests.swap ( this->mRequests );
	for ( Request& request : requests ) {
		request ( *this->mView );
	}
}

//----------------------------------------------------------------//
void VEXOWebViewDeferred::Ask ( Request request ) {

	if ( this->mView ) {
		request ( *this->mView );
	}
	else {
		this->mRequests.push_back ( std::move ( request ));
	}
}

//----------------------------------------------------------------//
bool VEXOWebViewDeferred::CanGoBack () const {

	// Kept requests do not count as history: before the view is there the answer is false, even
	// with loads waiting.
	return this->mView && this->mView->CanGoBack ();
}

//----------------------------------------------------------------//
bool VEXOWebViewDeferred::CanGoForward () const {

	return this->mView && this->mView->CanGoForward ();
}

//----------------------------------------------------------------//
void VEXOWebViewDeferred::DidFailLoad ( VEXOWebView&, const VEXOPlatformValue& error ) {

	VEXOWebView::Delegate* delegate = this->GetDelegate ();
	// The backend's view is left unnamed and this one passed instead, as the game knows no other.
	// The delegate is looked up at each call, and with none the news is dropped.
	if ( delegate ) delegate->DidFailLoad ( *this, error );
}

//----------------------------------------------------------------//
void VEXOWebViewDeferred::DidFinishLoad ( VEXOWebView& ) {

	VEXOWebView::Delegate* delegate = this->GetDelegate ();
	if ( delegate ) delegate->DidFinishLoad ( *this );
}

//----------------------------------------------------------------//
void VEXOWebViewDeferred::DidStartLoad ( VEXOWebView& ) {

	VEXOWebView::Delegate* delegate = this->GetDelegate ();
	if ( delegate ) delegate->DidStartLoad ( *this );
}

//----------------------------------------------------------------//
void VEXOWebViewDeferred::PageAlerted ( VEXOWebView&, const std::string& message ) {

	VEXOWebView::Delegate* delegate = this->GetDelegate ();
	if ( delegate ) delegate->PageAlerted ( *this, message );
}

//----------------------------------------------------------------//
void VEXOWebViewDeferred::PageEnded ( VEXOWebView&, const VEXOPlatformValue& error ) {

	VEXOWebView::Delegate* delegate = this->GetDelegate ();
	if ( delegate ) delegate->PageEnded ( *this, error );
}

//----------------------------------------------------------------//
VEXOWebView::ScriptResult VEXOWebViewDeferred::EvaluateJavaScript ( const std::string& script ) {

	if ( !this->mView ) {
		// With true the step must return a view, as Adopt uses it unchecked. Adopt also runs the
		// kept requests first, so the script comes after the loads asked for before it.
		this->Adopt ( this->mStep ( *this, true ));
	}
	return this->mView->EvaluateJavaScript ( script );
}

//----------------------------------------------------------------//
std::string VEXOWebViewDeferred::GetRequestURL () const {

	return this->mView ? this->mView->GetRequestURL () : std::string ();
}

//----------------------------------------------------------------//
void VEXOWebViewDeferred::GoBack () {

	this->Ask ([]( VEXOWebView& view ) { view.GoBack (); });
}

//----------------------------------------------------------------//
void VEXOWebViewDeferred::GoForward () {

	this->Ask ([]( VEXOWebView& view ) { view.GoForward (); });
}

//----------------------------------------------------------------//
bool VEXOWebViewDeferred::IsLoading () const {

	// Any kept request counts, a GoBack as much as a load; with none kept and no view, the answer
	// is false.
	return this->mView ? this->mView->IsLoading () : !this->mRequests.empty ();
}

//----------------------------------------------------------------//
void VEXOWebViewDeferred::LoadHTMLString ( const std::string& html, const std::string& baseURL ) {

	// Both strings are captured by value, since the request may run passes later, when the
	// caller's are gone.
	this->Ask ([ html, baseURL ]( VEXOWebView& view ) { view.LoadHTMLString ( html, baseURL ); });
}

//----------------------------------------------------------------//
void VEXOWebViewDeferred::LoadRequest ( const std::string& url ) {

	this->Ask ([ url ]( VEXOWebView& view ) { view.LoadRequest ( url ); });
}

//----------------------------------------------------------------//
void VEXOWebViewDeferred::Reload () {

	this->Ask ([]( VEXOWebView& view ) { view.Reload (); });
}

//----------------------------------------------------------------//
void VEXOWebViewDeferred::SetSettings ( const Settings& settings ) {

	// The base keeps the settings in either case: Adopt reads them from there when the view comes
	// later.
	VEXOWebView::SetSettings ( settings );
	if ( this->mView ) {
		this->mView->SetSettings ( settings );
	}
}

//----------------------------------------------------------------//
bool VEXOWebViewDeferred::ShouldStartLoad ( VEXOWebView&, const std::string& url, int navigationType ) {

	VEXOWebView::Delegate* delegate = this->GetDelegate ();
	// Unlike the other calls passed on, this one needs an answer: with no delegate, every load may
	// go ahead.
	return !delegate || delegate->ShouldStartLoad ( *this, url, navigationType );
}

//----------------------------------------------------------------//
void VEXOWebViewDeferred::StopLoading () {

	this->Ask ([]( VEXOWebView& view ) { view.StopLoading (); });
}

//----------------------------------------------------------------//
VEXOWebViewDeferred::VEXOWebViewDeferred ( VEXORunLoop& runLoop, Step step ) :
	mRunLoop ( runLoop ),
	mStep ( std::move ( step )) {

	// The members are set by now, which Advance needs. On return either the view is adopted or the
	// next step is posted.
	this->Advance ();
}

//----------------------------------------------------------------//
// The view goes first: nothing it posted reaches this one after.
VEXOWebViewDeferred::~VEXOWebViewDeferred () {

	// Reset by hand, while this object is still whole, because the view holds it as its delegate.
	this->mView.reset ();
	// Drops the posted Advance of a start that had not ended.
	this->mRunLoop.CancelOwner ( this );
}
