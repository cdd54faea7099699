// Alerts as a script shows them: the buttons in the order the platform
// numbers them, each mapped back to its result, callbacks that are not
// functions, and answers that come after the script or the context moved on.
#include "host/VEXOHostFixture.h"

namespace {

class VEXOHostDialogTest : public VEXOHostFixture {
protected:
	void SetUp () override {
		VEXOHostFixture::SetUp ();
		this->WriteScript ( "main.lua",
			"results = {}\n"
			"function record ( result ) results [ #results + 1 ] = tostring ( result ) end\n"
		);
	}

	std::string Buttons () {
		if ( this->mAlerts->mShown.empty ()) return "(none)";
		const VEXOAlert& alert = this->mAlerts->mShown.back ().mAlert;
		std::string text;
		for ( size_t i = 0; i < alert.mButtons.size (); ++i ) {
			text += ( i ? "," : "" ) + alert.mButtons [ i ] + (( int )i == alert.mCancelButtonIndex ? "*" : "" );
		}
		return text;
	}
};

} // namespace

//----------------------------------------------------------------//
// The cancel button comes first (marked *), the others in the order
// positive, neutral, negative; an alert with no button that is not
// cancelable gets a Cancel button, or it could never close.
TEST_F ( VEXOHostDialogTest, EachButtonMapsToItsResult ) {

	ASSERT_TRUE ( this->Launch ());
	const struct { const char* mArgs; const char* mButtons; int mPressed; const char* mResult; } cases [] = {
		{ "'Yes', 'Maybe', 'No', true", "Cancel*,Yes,Maybe,No", 0, "3" },
		{ "'Yes', 'Maybe', 'No', true", "Cancel*,Yes,Maybe,No", 1, "0" },
		{ "'Yes', 'Maybe', 'No', true", "Cancel*,Yes,Maybe,No", 2, "1" },
		{ "'Yes', 'Maybe', 'No', true", "Cancel*,Yes,Maybe,No", 3, "2" },
		{ "'Yes', nil, 'No', false", "Yes,No", 1, "2" },
		{ "nil, 'Later', nil, false", "Later", 0, "1" },
		{ "nil, nil, nil, false", "Cancel*", 0, "3" },
		{ "7, {}, nil, 'yes'", "Cancel*", 0, "3" },
		{ "'Yes', nil, nil, true", "Cancel*,Yes", VEXOAlertPresenter::NO_BUTTON, "-1" },
	};
	for ( const auto& entry : cases ) {
		SCOPED_TRACE ( entry.mArgs );
		ASSERT_TRUE ( this->RunLua ( std::string ( "results = {} VEXODialogIOS.showDialog ( 'Title', 'Message', " ) + entry.mArgs + ", record )" ));
		EXPECT_EQ ( this->Buttons (), entry.mButtons );
		EXPECT_EQ ( this->mAlerts->mShown.back ().mAlert.mTitle, "Title" );
		EXPECT_EQ ( this->mAlerts->mShown.back ().mAlert.mMessage, "Message" );
		ASSERT_TRUE ( this->mAlerts->Press ( entry.mPressed ));
		EXPECT_EQ ( this->Lua ( "#results" ), "0" );
		this->Pass ();
		EXPECT_EQ ( this->Lua ( "table.concat ( results, ', ' )" ), entry.mResult );
	}
	EXPECT_EQ ( this->Lua ( "VEXODialogIOS.DIALOG_RESULT_POSITIVE .. VEXODialogIOS.DIALOG_RESULT_NEUTRAL .. VEXODialogIOS.DIALOG_RESULT_NEGATIVE .. VEXODialogIOS.DIALOG_RESULT_CANCEL" ), "0123" );
}

//----------------------------------------------------------------//
// Title and message default to empty; a callback that is not a function
// is ignored, and the alert still closes.
TEST_F ( VEXOHostDialogTest, DefaultsAndCallbacksThatAreNotFunctions ) {

	ASSERT_TRUE ( this->Launch ());
	ASSERT_TRUE ( this->RunLua ( "VEXODialogIOS.showDialog ( nil, nil, 'OK', nil, nil, false, 'not a function' )" ));
	ASSERT_EQ ( this->mAlerts->mShown.size (), 1u );
	EXPECT_EQ ( this->mAlerts->mShown [ 0 ].mAlert.mTitle, "" );
	EXPECT_EQ ( this->mAlerts->mShown [ 0 ].mAlert.mMessage, "" );
	ASSERT_TRUE ( this->mAlerts->Press ( 0 ));
	this->Pass ();
	EXPECT_TRUE ( this->mAlerts->mShown.empty ());
	EXPECT_EQ ( this->Lua ( "#results" ), "0" );
}

//----------------------------------------------------------------//
// Several alerts open at once each keep their own buttons and callback; a
// callback may show the next alert and collect what the first left.
TEST_F ( VEXOHostDialogTest, OpenAlertsKeepTheirOwnCallbacks ) {

	ASSERT_TRUE ( this->Launch ());
	ASSERT_TRUE ( this->RunLua (
		"VEXODialogIOS.showDialog ( 'first', '', 'A', nil, nil, false, function ( r ) record ( 'first ' .. r ) end )\n"
		"VEXODialogIOS.showDialog ( 'second', '', nil, nil, 'B', true, function ( r )\n"
		"	record ( 'second ' .. r )\n"
		"	VEXODialogIOS.showDialog ( 'third', '', 'C', nil, nil, false, function ( r ) record ( 'third ' .. r ) end )\n"
		"	collectgarbage ()\n"
		"end )\n"
	));
	ASSERT_TRUE ( this->mAlerts->Press ( 1 ));
	this->Pass ();
	ASSERT_EQ ( this->mAlerts->mShown.size (), 2u );
	EXPECT_EQ ( this->mAlerts->mShown.back ().mAlert.mTitle, "third" );
	ASSERT_TRUE ( this->mAlerts->Press ( 0 ));
	ASSERT_TRUE ( this->mAlerts->Press ( 0 ));
	this->Pass ();
	EXPECT_EQ ( this->Lua ( "table.concat ( results, ', ' )" ), "second 2, third 0, first 0" );
}

//----------------------------------------------------------------//
// An alert answered once its context is gone calls nothing.
TEST_F ( VEXOHostDialogTest, AnAlertAnsweredAfterItsContextWentCallsNothing ) {

	ASSERT_TRUE ( this->Launch ());
	ASSERT_TRUE ( this->RunLua ( "VEXODialogIOS.showDialog ( 'T', 'M', 'OK', nil, nil, false, function () error ( 'must not run' ) end )" ));
	VXHContextDelete ( this->View ()->vxhInitialized ());
	ASSERT_TRUE ( this->mAlerts->Press ( 0 ));
	this->Pass ();
	EXPECT_TRUE ( this->mAlerts->mShown.empty ());
}

//----------------------------------------------------------------//
// The start-up script names the class for every platform.
TEST_F ( VEXOHostDialogTest, ThePlatformNeutralNamesAreTheBridges ) {

	ASSERT_TRUE ( this->Launch ());
	EXPECT_EQ ( this->Lua ( "VEXODialog == VEXODialogIOS and VEXOApp == VEXOAppIOS" ), "true" );
}
