// What the device tells the game: the screen and touches at each scale,
// the environment keys in their order, and the connection type as the
// network changes.
#include "host/VEXOHostFixture.h"

namespace {

struct ScreenCase {
	float		mScale;
	int			mIdiom;
	int			mDpi;
	bool		mRetina;
};

class VEXOHostScreenTest : public VEXOHostFixture, public ::testing::WithParamInterface < ScreenCase > {};

// Records each environment change as "key=value" in the global envLog.
const char* const RECORD_ENVIRONMENT =
	"envLog = {}\n"
	"VEXOEnvironment.setListener ( VEXOEnvironment.EVENT_VALUE_CHANGED, function ( key, value )\n"
	"	envLog [ #envLog + 1 ] = key .. '=' .. tostring ( value )\n"
	"end )\n";

} // namespace

//----------------------------------------------------------------//
// The screen's pixels are its points times the scale, for the scripts and
// for the frame buffer; a touch in points reaches the touch sensor in pixels.
TEST_P ( VEXOHostScreenTest, ScreenAndTouchesAreInPixels ) {

	const ScreenCase& entry = GetParam ();
	this->mProfile.mScale = entry.mScale;
	this->mProfile.mIdiom = entry.mIdiom;
	this->WriteScript ( "main.lua",
		"touches = {}\n"
		"VEXOInputMgr.device.touch:setCallback ( function ( event, index, x, y )\n"
		"	touches [ #touches + 1 ] = string.format ( '%d %g %g', event, x, y )\n"
		"end )\n"
	);
	ASSERT_TRUE ( this->Launch ());
	this->Frame ( 2 );

	std::string width = std::to_string (( int )( 320 * entry.mScale ));
	std::string height = std::to_string (( int )( 480 * entry.mScale ));
	EXPECT_EQ ( this->Lua ( "VEXOEnvironment.horizontalResolution" ), width );
	EXPECT_EQ ( this->Lua ( "VEXOEnvironment.verticalResolution" ), height );
	EXPECT_EQ ( this->Lua ( "VEXOEnvironment.screenDpi" ), std::to_string ( entry.mDpi ));
	EXPECT_EQ ( this->Lua ( "VEXOEnvironment.iosRetinaDisplay" ), entry.mRetina ? "true" : "false" );
	EXPECT_EQ ( this->Lua ( "table.concat ({ VEXOGfxDevice.getViewSize ()}, 'x' )" ), width + "x" + height );
	EXPECT_EQ ( this->View ()->width (), ( int )( 320 * entry.mScale ));

	this->PushMouse ( SDL_MOUSEBUTTONDOWN, 10, 20 );
	this->PushMouse ( SDL_MOUSEBUTTONUP, 11, 21 );
	this->Frame ();
	char expected [ 128 ];
	snprintf ( expected, sizeof ( expected ), "0 %g %g, 2 %g %g", 10 * entry.mScale, 20 * entry.mScale, 11 * entry.mScale, 21 * entry.mScale );
	EXPECT_EQ ( this->Lua ( "table.concat ( touches, ', ' )" ), expected );
}

INSTANTIATE_TEST_SUITE_P ( Scales, VEXOHostScreenTest, ::testing::Values (
	ScreenCase { 1.0f, VEXODeviceProfile::IDIOM_PHONE, 163, false },
	ScreenCase { 2.0f, VEXODeviceProfile::IDIOM_PHONE, 326, true },
	ScreenCase { 3.0f, VEXODeviceProfile::IDIOM_PHONE, 489, false },
	ScreenCase { 1.0f, VEXODeviceProfile::IDIOM_PAD, 132, false },
	ScreenCase { 2.0f, VEXODeviceProfile::IDIOM_PAD, 264, true }
));

//----------------------------------------------------------------//
// The platform layer writes its keys in one order, each from the device,
// the bundle or the network; what the device does not have is nil.
TEST_F ( VEXOHostFixture, EnvironmentKeysComeInTheirOrder ) {

	this->mProfile.mVersion.clear ();
	this->mOnStep = [ this ]( const char* step ) {
		if ( strcmp ( step, "animationInterval" ) == 0 ) this->RunLua ( RECORD_ENVIRONMENT );
	};
	ASSERT_TRUE ( this->Launch ());

	const std::string scratch = this->mScratch.Path ();
	std::vector < std::string > expected = {
		"connectionType=1",
		"appDisplayName=Test Game",
		"appID=org.example.test",
		"appVersion=nil",
		"cacheDirectory=" + scratch + "/cache/vexo/org.example.test",
		"countryCode=BR",
		"devModel=Test Phone",
		"devName=test device",
		"documentDirectory=" + scratch + "/data/vexo/org.example.test/Documents",
		"iosRetinaDisplay=false",
		"languageCode=pt",
		"osBrand=iOS",
		"osVersion=5.1",
		"resourceDirectory=" + scratch + "/bundle",
		"deviceId=" + this->mProfile.mDeviceID,
		"horizontalResolution=320",
		"verticalResolution=480",
	};
	std::string joined;
	for ( const std::string& line : expected ) joined += ( joined.empty () ? "" : "\n" ) + line;
	EXPECT_EQ ( this->Lua ( "table.concat ( envLog, '\\n' )" ), joined );
	EXPECT_EQ ( this->mProfile.mDeviceID.size (), 40u );
}

//----------------------------------------------------------------//
// On a cellular connection at launch the carrier's keys come before the
// connection type; without a provider they are nil.
TEST_F ( VEXOHostFixture, CarrierKeysAtLaunchComeBeforeTheConnectionType ) {

	static const struct {
		bool		mPresent;
		const char*	mExpected;
	} cases [] = {
		{ true, "carrierISOCountryCode=br carrierMobileCountryCode=724 carrierName=Test Carrier carrierMobileNetworkCode=05 connectionType=2" },
		{ false, "carrierISOCountryCode=nil carrierMobileCountryCode=nil carrierName=nil carrierMobileNetworkCode=nil connectionType=2" },
	};
	for ( const auto& entry : cases ) {
		SCOPED_TRACE ( entry.mExpected );
		this->mReachabilityStatus = VEXOReachability::REACHABLE_VIA_WWAN;
		this->mProfile.mCarrier = { entry.mPresent, "Test Carrier", "br", "724", "05" };
		this->mOnStep = [ this ]( const char* step ) {
			if ( strcmp ( step, "animationInterval" ) == 0 ) this->RunLua ( RECORD_ENVIRONMENT );
		};
		ASSERT_TRUE ( this->Launch ());
		EXPECT_EQ ( this->Lua ( "table.concat ( envLog, ' ', 1, 5 )" ), entry.mExpected );
		this->mApplication->Terminate ();
	}
}

//----------------------------------------------------------------//
// Switching to the cellular network writes the connection type and then the
// four carrier keys; switching back writes the type only, and the carrier's
// keys keep their values. The listener replaces itself and collects garbage
// in the middle of the five writes.
TEST_F ( VEXOHostFixture, ReachabilityChangesRewriteTheConnectionType ) {

	this->mProfile.mCarrier = { true, "Test Carrier", "br", "724", "05" };
	this->WriteScript ( "main.lua",
		"envLog = {}\n"
		"local function record ( key, value )\n"
		"	envLog [ #envLog + 1 ] = key .. '=' .. tostring ( value )\n"
		"	if #envLog == 2 then\n"
		"		VEXOEnvironment.setListener ( VEXOEnvironment.EVENT_VALUE_CHANGED, function ( ... ) record ( ... ) end )\n"
		"		collectgarbage ( 'collect' )\n"
		"	end\n"
		"end\n"
		"VEXOEnvironment.setListener ( VEXOEnvironment.EVENT_VALUE_CHANGED, record )\n"
	);
	ASSERT_TRUE ( this->Launch ());
	this->Frame ();
	EXPECT_EQ ( this->Lua ( "VEXOEnvironment.connectionType" ), "1" );

	this->mReachability->Change ( VEXOReachability::REACHABLE_VIA_WWAN );
	this->mReachability->Change ( VEXOReachability::REACHABLE_VIA_WIFI );
	EXPECT_EQ ( this->Lua ( "table.concat ( envLog, ' ' )" ),
		"connectionType=2 carrierISOCountryCode=br carrierMobileCountryCode=724 carrierName=Test Carrier carrierMobileNetworkCode=05 connectionType=1" );
	EXPECT_EQ ( this->Lua ( "VEXOEnvironment.carrierName" ), "Test Carrier" );

	this->mReachability->Change ( VEXOReachability::NOT_REACHABLE );
	EXPECT_EQ ( this->Lua ( "VEXOEnvironment.connectionType" ), "0" );

	// Once the context is gone its listener hears nothing more.
	this->mApplication->Terminate ();
	this->mReachability->Change ( VEXOReachability::REACHABLE_VIA_WWAN );
}

//----------------------------------------------------------------//
// The root controller keeps the interface in landscape.
TEST_F ( VEXOHostFixture, TheInterfaceStaysInLandscape ) {

	ASSERT_TRUE ( this->Launch ());
	VEXOUIPresenter& presenter = this->mApplication->GetPresenter ();
	EXPECT_EQ ( presenter.GetOrientation (), VEXOUIPresenter::ORIENTATION_LANDSCAPE_RIGHT );
	presenter.DeviceOrientationChanged ( VEXOUIPresenter::ORIENTATION_PORTRAIT );
	EXPECT_EQ ( presenter.GetOrientation (), VEXOUIPresenter::ORIENTATION_LANDSCAPE_RIGHT );
	presenter.DeviceOrientationChanged ( VEXOUIPresenter::ORIENTATION_LANDSCAPE_LEFT );
	EXPECT_EQ ( presenter.GetOrientation (), VEXOUIPresenter::ORIENTATION_LANDSCAPE_LEFT );
	EXPECT_EQ ( presenter.GetKeyWindowBounds ().mWidth, 320.0f );
}
