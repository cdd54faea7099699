// The notifications bridge on the fake notification center: the badge,
// local notifications, remote registration through the application
// delegate, payloads, and listeners that change while they are called.
#include "host/VEXOHostFixture.h"

namespace {

// main.lua: every event the bridge raises, as text in heard.
const char* const LISTENING_GAME =
	"heard = {}\n"
	"local function note ( ... )\n"
	"	local parts = {}\n"
	"	for i = 1, select ( '#', ... ) do parts [ i ] = tostring ( select ( i, ... )) end\n"
	"	heard [ #heard + 1 ] = table.concat ( parts, ' ' )\n"
	"end\n"
	"VEXONotificationsIOS.setListener ( VEXONotificationsIOS.REMOTE_NOTIFICATION_REGISTRATION_COMPLETE, note )\n"
	"VEXONotificationsIOS.setListener ( VEXONotificationsIOS.REMOTE_NOTIFICATION_MESSAGE_RECEIVED, function ( payload )\n"
	"	note ( payload.aps.alert, payload.aps.badge, payload [ 1 ], payload.when, payload.bytes )\n"
	"end )\n";

VEXOPlatformValue Payload ( const char* alert ) {
	VEXOPlatformValue aps = VEXOPlatformValue::Dictionary ();
	aps.Set ( VEXOPlatformValue::String ( "alert" ), VEXOPlatformValue::String ( alert ));
	aps.Set ( VEXOPlatformValue::String ( "badge" ), VEXOPlatformValue::Number ( 3 ));
	VEXOPlatformValue payload = VEXOPlatformValue::Dictionary ();
	payload.Set ( VEXOPlatformValue::String ( "aps" ), aps );
	payload.Set ( VEXOPlatformValue::Number ( 1 ), VEXOPlatformValue::Boolean ( true ));
	payload.Set ( VEXOPlatformValue::String ( "when" ), VEXOPlatformValue::Date ( 0.0 ));
	payload.Set ( VEXOPlatformValue::String ( "bytes" ), VEXOPlatformValue::Data ( "ab" ));
	return payload;
}

} // namespace

//----------------------------------------------------------------//
// The token is two lower-case hex digits per byte with no separators; a
// failed registration and unregistering report no token, unregistering at
// once. The delegate hands each result over in a later pass.
TEST_F ( VEXOHostFixture, RemoteRegistrationReportsTheTokenInHex ) {

	this->WriteScript ( "main.lua", LISTENING_GAME );
	ASSERT_TRUE ( this->Launch ());
	this->Pass ();

	ASSERT_TRUE ( this->RunLua ( "VEXONotificationsIOS.registerForRemoteNotifications ( VEXONotificationsIOS.REMOTE_NOTIFICATION_BADGE + VEXONotificationsIOS.REMOTE_NOTIFICATION_ALERT )" ));
	ASSERT_TRUE ( this->RunLua ( "VEXONotificationsIOS.registerForRemoteNotifications ()" ));
	EXPECT_EQ ( this->mNotifications->mRegistrations, std::vector < uint32_t >({ 5, 0 }));

	this->mApplication->DeliverRemoteRegistration ( VEXOPlatformValue::Data ( std::string ( "\x00\x0f\xa0\xff\x01", 5 )));
	this->mApplication->DeliverRemoteRegistration ( VEXOPlatformValue::Data ( "" ));
	this->mApplication->DeliverRemoteRegistrationFailure ( VEXOPlatformValue::Error ( "no network" ));
	EXPECT_EQ ( this->Lua ( "#heard" ), "0" );
	this->Pass ();

	ASSERT_TRUE ( this->RunLua ( "VEXONotificationsIOS.unregisterForRemoteNotifications ()" ));
	EXPECT_EQ ( this->mNotifications->mUnregistrations, 1 );
	EXPECT_EQ ( this->Lua ( "table.concat ( heard, ', ' )" ), "0 000fa0ff01, 0 , 2 nil, 1 nil" );
	EXPECT_EQ ( this->mCalls, std::vector < std::string >({ "launch", "active", "registered", "registered", "registration failed" }));
}

//----------------------------------------------------------------//
// A payload reaches the listener as a table (dates as ISO 8601 text, data
// as bytes, booleans as numbers); one that launched the application comes
// once, after main.lua ran and before the first frame.
TEST_F ( VEXOHostFixture, RemotePayloadsReachTheListener ) {

	this->WriteScript ( "main.lua", std::string ( LISTENING_GAME ) +
		"VEXOCoroutine.new ():run ( function () while true do heard [ #heard + 1 ] = 'frame' coroutine.yield () end end )\n" );
	VEXOLaunchOptions options;
	options.mRemoteNotification = Payload ( "launched" );
	ASSERT_TRUE ( this->Launch ( options ));
	EXPECT_EQ ( this->Lua ( "heard [ 1 ]" ), "launched 3 1 1970-01-01T00:00:00Z ab" );
	this->Frame ();

	this->mApplication->DeliverRemoteNotification ( Payload ( "later" ));
	this->Frame ();
	EXPECT_EQ ( this->Lua ( "table.concat ( heard, ', ' )" ), "launched 3 1 1970-01-01T00:00:00Z ab, frame, later 3 1 1970-01-01T00:00:00Z ab, frame" );
}

//----------------------------------------------------------------//
// A local notification fires once its seconds have passed (at once for
// none), with badge 1, which the application's badge takes; without a
// message it is refused at position 2 and nothing is scheduled.
TEST_F ( VEXOHostFixture, LocalNotificationsFireAfterTheirSeconds ) {

	this->WriteScript ( "main.lua", "" );
	ASSERT_TRUE ( this->Launch ());
	this->Pass ();
	std::string log = this->mScratch / "log.txt";
	ASSERT_TRUE ( this->RunLua (
		"VEXOLogMgr.openFile ( '" + log + "' )\n"
		"VEXONotificationsIOS.setAppIconBadgeNumber ( 7 )\n"
		"badge = VEXONotificationsIOS.getAppIconBadgeNumber ()\n"
		"VEXONotificationsIOS.localNotificationInSeconds ( 2, 'later', { level = 3, tags = { 'a' }, skip = true })\n"
		"VEXONotificationsIOS.localNotificationInSeconds ( 0, 'now' )\n"
		"VEXONotificationsIOS.localNotificationInSeconds ( 5 )\n"
		"VEXONotificationsIOS.localNotificationInSeconds ( 5, nil, {} )\n"
		"VEXOLogMgr.closeFile ()\n"
	));
	EXPECT_EQ ( this->Lua ( "badge" ), "7" );
	EXPECT_EQ ( this->mNotifications->GetScheduled ().size (), 2u );
	std::string text = ScratchDir::ReadFile ( log );
	size_t first = text.find ( "mismatch at position 2" );
	EXPECT_NE ( first, std::string::npos ) << text;
	EXPECT_NE ( text.find ( "mismatch at position 2", first + 1 ), std::string::npos ) << text;

	this->Pass ();
	ASSERT_EQ ( this->mNotifications->mShown.size (), 1u );
	EXPECT_EQ ( this->mNotifications->mShown [ 0 ].mAlertBody, "now" );
	EXPECT_EQ ( this->mNotifications->mShown [ 0 ].mBadgeNumber, 1 );
	EXPECT_TRUE ( this->mNotifications->mShown [ 0 ].mUserInfo.IsNone ());
	EXPECT_EQ ( this->Lua ( "VEXONotificationsIOS.getAppIconBadgeNumber ()" ), "1" );

	this->Frame ( 60 );
	EXPECT_EQ ( this->mNotifications->mShown.size (), 1u ) << "a second is not two";
	this->Frame ( 61 );
	ASSERT_EQ ( this->mNotifications->mShown.size (), 2u );
	const VEXONotificationCenter::LocalNotification& later = this->mNotifications->mShown [ 1 ];
	EXPECT_EQ ( later.mAlertBody, "later" );
	EXPECT_EQ ( later.mUserInfo.GetInt ( "level", 0 ), 3 );
	ASSERT_NE ( later.mUserInfo.Find ( "tags" ), nullptr );
	EXPECT_EQ ( later.mUserInfo.Find ( "skip" ), nullptr ) << "booleans are left out";
	EXPECT_TRUE ( this->mNotifications->GetScheduled ().empty ());
	EXPECT_EQ ( this->mNotifications->GetFired ().size (), 2u );
}

//----------------------------------------------------------------//
// Listeners that replace or clear themselves and collect while they are
// called; other events than the three are ignored; an event after the
// context is gone reaches nothing.
TEST_F ( VEXOHostFixture, NotificationListenersThatChangeWhileCalled ) {

	this->WriteScript ( "main.lua",
		"heard = {}\n"
		"local N = VEXONotificationsIOS\n"
		"N.setListener ( 3, function () heard [ #heard + 1 ] = 'wrong event' end )\n"
		"N.setListener ( N.REMOTE_NOTIFICATION_REGISTRATION_COMPLETE, function ( result )\n"
		"	heard [ #heard + 1 ] = 'first ' .. result\n"
		"	N.setListener ( N.REMOTE_NOTIFICATION_REGISTRATION_COMPLETE, function ( again )\n"
		"		heard [ #heard + 1 ] = 'second ' .. again\n"
		"		N.setListener ( N.REMOTE_NOTIFICATION_REGISTRATION_COMPLETE, nil )\n"
		"		collectgarbage ( 'collect' )\n"
		"	end )\n"
		"	collectgarbage ( 'collect' )\n"
		"end )\n"
		"N.setListener ( N.REMOTE_NOTIFICATION_MESSAGE_RECEIVED, function () error ( 'a listener that fails' ) end )\n"
	);
	ASSERT_TRUE ( this->Launch ());
	this->Pass ();
	ASSERT_TRUE ( this->RunLua (
		"VEXONotificationsIOS.unregisterForRemoteNotifications ()\n"
		"VEXONotificationsIOS.unregisterForRemoteNotifications ()\n"
		"VEXONotificationsIOS.unregisterForRemoteNotifications ()\n"
	));
	this->mApplication->DeliverRemoteNotification ( VEXOPlatformValue::Dictionary ());
	this->Pass ();
	EXPECT_EQ ( this->Lua ( "table.concat ( heard, ', ' )" ), "first 1, second 1" );

	ASSERT_TRUE ( this->RunLua ( "VEXONotificationsIOS.setListener ( VEXONotificationsIOS.REMOTE_NOTIFICATION_MESSAGE_RECEIVED, function () heard [ #heard + 1 ] = 'payload' end )" ));
	this->mApplication->DeliverRemoteNotification ( VEXOPlatformValue::Dictionary ());
	VXHContextDelete ( this->View ()->vxhInitialized ());
	this->Pass ();
}
