// VEXOWebView: the fake's loads and history.
#include "platform/VEXOWebView.h"

//----------------------------------------------------------------//
bool VEXOWebViewFake::CanGoBack () const {

	// Index 0 is the oldest page and -1 means no page yet; neither has one behind it.
	return this->mHistoryIndex > 0;
}

//----------------------------------------------------------------//
bool VEXOWebViewFake::CanGoForward () const {

	// With three pages, index 1 gives 2 < 3 and can go forward, index 2 gives 3 < 3 and cannot.
	// Before the first page it is 0 < 0.
	return this->mHistoryIndex + 1 < ( int )this->mHistory.size ();
}

//----------------------------------------------------------------//
// A load under way ends with the page.
void VEXOWebViewFake::EndPage ( const std::string& description ) {

	// The new serial makes the waiting passes of a load under way return without a report, so the
	// delegate hears of the ending alone.
	++this->mLoadSerial;
	this->mLoading = false;
	this->mRunLoop.Post ([ this, description ]() {
		Delegate* delegate = this->GetDelegate ();
		if ( delegate ) {
			delegate->PageEnded ( *this, VEXOPlatformValue::Error ( description ));
		}
	}, 0.0, this );
}

//----------------------------------------------------------------//
VEXOWebView::ScriptResult VEXOWebViewFake::EvaluateJavaScript ( const std::string& script ) {

	ScriptResult result;
	// A script without an entry still counts as DONE, with empty text.
	auto answer = this->mJavaScriptAnswers.find ( script );
	if ( answer != this->mJavaScriptAnswers.end ()) {
		result.mText = answer->second;
	}
	return result;
}

//----------------------------------------------------------------//
std::string VEXOWebViewFake::GetRequestURL () const {

	// While a load is under way this is still the page before it, as the index moves only when a
	// load finishes.
	return this->mHistoryIndex < 0 ? std::string () : this->mHistory [( size_t )this->mHistoryIndex ];
}

//----------------------------------------------------------------//
void VEXOWebViewFake::GoBack () {

	if ( this->CanGoBack ()) {
		// The target index is handed along, not set here: a step that is refused, fails or is
		// replaced leaves the history where it was.
		this->Start ( this->mHistory [( size_t )this->mHistoryIndex - 1 ], NAVIGATION_BACK_FORWARD, this->mHistoryIndex - 1 );
	}
}

//----------------------------------------------------------------//
void VEXOWebViewFake::GoForward () {

	if ( this->CanGoForward ()) {
		this->Start ( this->mHistory [( size_t )this->mHistoryIndex + 1 ], NAVIGATION_BACK_FORWARD, this->mHistoryIndex + 1 );
	}
}

//----------------------------------------------------------------//
void VEXOWebViewFake::LoadHTMLString ( const std::string& html, const std::string& baseURL ) {

	// Kept at once, before the delegate is asked, so GetHTML gives this text even if the load is
	// then refused.
	this->mHTML = html;
	this->Start ( baseURL.empty () ? "about:blank" : baseURL, NAVIGATION_OTHER, -1 );
}

//----------------------------------------------------------------//
void VEXOWebViewFake::LoadRequest ( const std::string& url ) {

	this->Start ( url, NAVIGATION_OTHER, -1 );
}

//----------------------------------------------------------------//
void VEXOWebViewFake::Navigate ( const std::string& url, int navigationType ) {

	this->Start ( url, navigationType, -1 );
}

//----------------------------------------------------------------//
void VEXOWebViewFake::Reload () {

	if ( this->mHistoryIndex >= 0 ) {
		// Passing the current index makes the finished reload keep its place, with no new entry
		// and the pages ahead kept.
		this->Start ( this->GetRequestURL (), NAVIGATION_RELOAD, this->mHistoryIndex );
	}
}

//----------------------------------------------------------------//
// The delegate is asked in the next pass and told of the start then; the
// page comes in the pass after. Each call of the delegate may run a script
// that loads again, stops, or destroys the view, so each is followed by a
// look at whether this load is still the one under way.
void VEXOWebViewFake::Start ( std::string url, int navigationType, int historyIndex ) {

	// Passes of an earlier load carry an older serial and so give up at their next check.
	uint32_t load = ++this->mLoadSerial;
	this->mLoading = false;
	std::shared_ptr < bool > alive = this->mAlive;
	// The flag is shared and read first: once the view is gone, the members behind this must not
	// be touched.
	auto current = [ this, alive, load ]() { return *alive && this->mLoadSerial == load; };

	this->mRunLoop.Post ([ this, url, navigationType, historyIndex, current ]() {

		if ( !current ()) return;
		Delegate* delegate = this->GetDelegate ();
		// A refusal ends the load without any report, and mLoading is still false. With no
		// delegate the load goes ahead.
		if ( delegate && !delegate->ShouldStartLoad ( *this, url, navigationType )) return;
		if ( !current ()) return;

		this->mLoading = true;
		// Fetched again, since the delegate may have set another one, or none, while it was asked.
		delegate = this->GetDelegate ();
		if ( delegate ) {
			delegate->DidStartLoad ( *this );
			if ( !current ()) return;
		}

		this->mRunLoop.Post ([ this, url, historyIndex, current ]() {

			if ( !current ()) return;
			this->mLoading = false;

			// Looked up only now, so a page named as failing after the load was asked for still
			// fails. The return below leaves the history as it was.
			auto failure = this->mFailingURLs.find ( url );
			if ( failure != this->mFailingURLs.end ()) {
				Delegate* delegate = this->GetDelegate ();
				if ( delegate ) {
					delegate->DidFailLoad ( *this, VEXOPlatformValue::Error ( failure->second ));
				}
				return;
			}

			if ( historyIndex >= 0 ) {
				this->mHistoryIndex = historyIndex;
			}
			else {
				// Drops the pages ahead of the one shown. With A, B, C and index 0, loading D
				// leaves A, D and index 1; with no page yet, the index goes from -1 to 0.
				this->mHistory.resize (( size_t )( this->mHistoryIndex + 1 ));
				this->mHistory.push_back ( url );
				this->mHistoryIndex = ( int )this->mHistory.size () - 1;
			}
			Delegate* delegate = this->GetDelegate ();
			if ( delegate ) {
				// Nothing follows this call, so it needs no check of whether the view survived it.
				delegate->DidFinishLoad ( *this );
			}
		}, 0.0, this );
	}, 0.0, this );
}

//----------------------------------------------------------------//
void VEXOWebViewFake::StopLoading () {

	// Read before it is cleared below. It is true only from just before DidStartLoad, so a load
	// stopped earlier than that ends without a report.
	bool wasLoading = this->mLoading;
	++this->mLoadSerial;
	this->mLoading = false;
	if ( !wasLoading ) return;

	this->mRunLoop.Post ([ this ]() {
		Delegate* delegate = this->GetDelegate ();
		if ( delegate ) {
			delegate->DidFailLoad ( *this, VEXOPlatformValue::Error ( "cancelled" ));
		}
	}, 0.0, this );
}

//----------------------------------------------------------------//
VEXOWebViewFake::VEXOWebViewFake ( VEXORunLoop& runLoop ) :
	mRunLoop ( runLoop ),
	mAlive ( std::make_shared < bool >( true )) {
}

//----------------------------------------------------------------//
VEXOWebViewFake::~VEXOWebViewFake () {

	*this->mAlive = false;
	// Drops the tasks posted with this view as their owner. The flag cleared above serves the pass
	// that may be running now, when its delegate destroyed the view.
	this->mRunLoop.CancelOwner ( this );
}
