// The key window and what it presents: answers come through the run loop
// to the frontmost presentation, never inside the call that gave them.
#include "platform/VEXOUIPresenter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct PortraitOnly : public VEXOViewController {
	int mRotations = 0;
	bool ShouldAutorotate ( int orientation ) override { return orientation == VEXOUIPresenter::ORIENTATION_PORTRAIT; }
	void WillRotate ( int ) override { ++this->mRotations; }
};

} // namespace

//----------------------------------------------------------------//
TEST ( VEXOUIPresenterTest, AnswersReachTheFrontmostPresentationInTheNextPass ) {

	VEXORunLoop runLoop;
	VEXOUIPresenter presenter ( runLoop );
	std::vector < std::string > heard;

	EXPECT_FALSE ( presenter.Answer ( VEXOPlatformValue::Number ( 1 )));
	VEXOUIPresenter::PresentationID alert = presenter.PresentModal ( "alert", [ & ]( const VEXOPlatformValue& answer ) {
		heard.push_back ( "alert " + std::to_string (( int )answer.GetNumber ()));
	});
	VEXOUIPresenter::Rect anchor;
	anchor.mX = 5.0f;
	anchor.mY = 6.0f;
	anchor.mWidth = 10.0f;
	anchor.mHeight = 10.0f;
	VEXOUIPresenter::PresentationID picker = presenter.PresentPopover ( "picker", anchor, [ & ]( const VEXOPlatformValue& answer ) {
		heard.push_back ( "picker " + answer.GetText ());
		presenter.Dismiss ( picker );
	});
	ASSERT_EQ ( presenter.GetPresented ().size (), 2u );
	EXPECT_TRUE ( presenter.GetPresented ().back ().mPopover );
	EXPECT_FLOAT_EQ ( presenter.GetPresented ().back ().mAnchor.mX, 5.0f );

	EXPECT_TRUE ( presenter.Answer ( VEXOPlatformValue::String ( "photo.png" )));
	EXPECT_TRUE ( heard.empty ());
	runLoop.RunPass ( 0.0 );
	EXPECT_EQ ( heard, std::vector < std::string >({ "picker photo.png" }));

	// Dismissed before its answer came: the answer is dropped.
	presenter.Answer ( VEXOPlatformValue::Number ( 2 ));
	presenter.Dismiss ( alert );
	runLoop.RunPass ( 0.0 );
	EXPECT_EQ ( heard.size (), 1u );
	EXPECT_TRUE ( presenter.GetPresented ().empty ());

	// A presenter gone before the pass leaves nothing behind to call.
	std::unique_ptr < VEXOUIPresenter > shortLived ( new VEXOUIPresenter ( runLoop ));
	shortLived->PresentModal ( "alert", [ & ]( const VEXOPlatformValue& ) { heard.push_back ( "late" ); });
	shortLived->Answer ( VEXOPlatformValue ());
	shortLived.reset ();
	runLoop.RunPass ( 0.0 );
	EXPECT_EQ ( heard.size (), 1u );
}

//----------------------------------------------------------------//
// The interface takes an orientation only when the root controller allows
// it, and starts in the first one it allows.
TEST ( VEXOUIPresenterTest, TheRootControllerDecidesTheOrientation ) {

	VEXORunLoop runLoop;
	VEXOUIPresenter presenter ( runLoop );
	PortraitOnly root;
	VEXOUIPresenter::Rect bounds;
	bounds.mWidth = 320.0f;
	bounds.mHeight = 480.0f;

	presenter.MakeKeyAndVisible ( bounds, &root, VEXOUIPresenter::ORIENTATION_LANDSCAPE_LEFT );
	EXPECT_EQ ( presenter.GetOrientation (), VEXOUIPresenter::ORIENTATION_PORTRAIT );
	EXPECT_EQ ( presenter.GetRootViewController (), &root );

	presenter.DeviceOrientationChanged ( VEXOUIPresenter::ORIENTATION_LANDSCAPE_RIGHT );
	EXPECT_EQ ( presenter.GetOrientation (), VEXOUIPresenter::ORIENTATION_PORTRAIT );
	EXPECT_EQ ( root.mRotations, 0 );

	presenter.CloseKeyWindow ();
	EXPECT_FALSE ( presenter.IsKeyWindowVisible ());
	presenter.DeviceOrientationChanged ( VEXOUIPresenter::ORIENTATION_PORTRAIT_UPSIDE_DOWN );
	EXPECT_EQ ( presenter.GetOrientation (), VEXOUIPresenter::ORIENTATION_PORTRAIT );
}
