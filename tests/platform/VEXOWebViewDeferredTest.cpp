// VEXOWebViewDeferred: the view that stands in for a backend's while it
// starts a step per pass keeps what the game asks, in order, and hands it to
// the backend's view (here the fake) once that is made; its delegate hears
// the loads as the stand-in's.
#include "platform/VEXOWebViewDeferred.h"

#include <gtest/gtest.h>

namespace {

// Notes what the stand-in's delegate hears, and of which view.
struct Listener : VEXOWebView::Delegate {
	const VEXOWebView*	mExpected = nullptr;
	std::string			mHeard;
	void DidFailLoad ( VEXOWebView& view, const VEXOPlatformValue& ) override { this->Note ( view, "failed " ); }
	void DidFinishLoad ( VEXOWebView& view ) override { this->Note ( view, "finished " ); }
	void DidStartLoad ( VEXOWebView& view ) override { this->Note ( view, "started " ); }
	bool ShouldStartLoad ( VEXOWebView& view, const std::string& url, int ) override {
		this->Note ( view, "asked " + url + " " );
		return true;
	}
	void Note ( VEXOWebView& view, const std::string& text ) {
		this->mHeard += &view == this->mExpected ? text : "(another view) " + text;
	}
};

class VEXOWebViewDeferredTest : public ::testing::Test {
protected:

	// A backend that takes the given number of steps, each noted; with now,
	// it finishes in the call. Its view is the fake, which it keeps a
	// pointer to.
	VEXOWebViewDeferred::Step Backend ( int steps ) {
		return [ this, steps ]( const VEXOWebView& placedAs, bool now ) -> std::unique_ptr < VEXOWebView > {
			this->mPlacedAs = &placedAs;
			this->mSteps += now ? "now " : "step ";
			if ( !now && ++this->mStepsTaken < steps ) return nullptr;
			this->mMade = new VEXOWebViewFake ( this->mRunLoop );
			this->mMade->mJavaScriptAnswers [ "1+1" ] = "2";
			return std::unique_ptr < VEXOWebView >( this->mMade );
		};
	}

	void Passes ( int passes ) {
		for ( int i = 0; i < passes; ++i ) {
			this->mRunLoop.RunPass ( 0.0 );
		}
	}

	VEXORunLoop			mRunLoop;
	std::string			mSteps;
	int					mStepsTaken = 0;
	const VEXOWebView*	mPlacedAs = nullptr;
	VEXOWebViewFake*	mMade = nullptr;
	Listener			mListener;
};

} // namespace

//----------------------------------------------------------------//
// One step in the call and one a pass after; meanwhile the view is loading
// what it was asked, and the fake then has the requests in order.
TEST_F ( VEXOWebViewDeferredTest, RequestsWaitForTheViewAndReachItInOrder ) {

	VEXOWebViewDeferred view ( this->mRunLoop, this->Backend ( 3 ));
	this->mListener.mExpected = &view;
	view.SetDelegate ( &this->mListener );
	VEXOWebView::Settings settings;
	settings.mScalesPageToFit = true;
	view.SetSettings ( settings );
	EXPECT_FALSE ( view.IsLoading ());
	view.LoadRequest ( "http://first.test/" );
	view.LoadHTMLString ( "<p>second</p>", "http://second.test/" );
	EXPECT_TRUE ( view.IsLoading ());
	EXPECT_FALSE ( view.CanGoBack ());
	EXPECT_EQ ( view.GetRequestURL (), "" );
	EXPECT_EQ ( this->mSteps, "step " );
	EXPECT_EQ ( this->mMade, nullptr );

	this->Passes ( 1 );
	EXPECT_EQ ( this->mMade, nullptr );
	this->Passes ( 1 );
	ASSERT_NE ( this->mMade, nullptr );
	EXPECT_EQ ( this->mSteps, "step step step " );
	EXPECT_EQ ( this->mPlacedAs, &view );
	EXPECT_TRUE ( this->mMade->GetSettings ().mScalesPageToFit );
	EXPECT_EQ ( this->mMade->GetHTML (), "<p>second</p>" );

	this->Passes ( 6 );
	EXPECT_EQ ( this->mSteps, "step step step " );
	EXPECT_FALSE ( view.IsLoading ());
	EXPECT_EQ ( view.GetRequestURL (), "http://second.test/" );
	// The second load replaced the first, as it would have without waiting.
	EXPECT_EQ ( this->mListener.mHeard, "asked http://second.test/ started finished " );
}

//----------------------------------------------------------------//
// A script needs its answer in the call: the start ends there. A backend
// that has started makes its view in the constructor's step.
TEST_F ( VEXOWebViewDeferredTest, AScriptEndsTheStartAndAStartedBackendIsThereAtOnce ) {

	VEXOWebViewDeferred first ( this->mRunLoop, this->Backend ( 5 ));
	EXPECT_EQ ( first.EvaluateJavaScript ( "1+1" ).mText, "2" );
	EXPECT_EQ ( this->mSteps, "step now " );
	this->Passes ( 3 );
	EXPECT_EQ ( this->mSteps, "step now " );

	this->mSteps.clear ();
	VEXOWebViewDeferred second ( this->mRunLoop, this->Backend ( 1 ));
	EXPECT_EQ ( this->mSteps, "step " );
	second.LoadRequest ( "http://third.test/" );
	this->Passes ( 2 );
	EXPECT_EQ ( this->mMade->GetRequestURL (), "http://third.test/" );
}

//----------------------------------------------------------------//
// Gone before its view is made, it takes no more steps.
TEST_F ( VEXOWebViewDeferredTest, AViewGoneBeforeItsStartEndsStepsNoMore ) {

	{
		VEXOWebViewDeferred view ( this->mRunLoop, this->Backend ( 3 ));
		view.LoadRequest ( "http://gone.test/" );
	}
	this->Passes ( 4 );
	EXPECT_EQ ( this->mSteps, "step " );
	EXPECT_EQ ( this->mMade, nullptr );
}
