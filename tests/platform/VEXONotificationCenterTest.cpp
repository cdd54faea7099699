// Local notifications: firing in delay order on the run loop, the badge
// each one gives, notifications that go with their center, and libnotify
// with no notification service to show them.
#include "platform/VEXONotificationCenterFake.h"
#include "platform/VEXONotificationCenterLibnotify.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

double sTime = 0.0;
double TestClock () { return sTime; }

VEXONotificationCenter::LocalNotification Notification ( const char* body, int badge ) {
	VEXONotificationCenter::LocalNotification notification;
	notification.mAlertBody = body;
	notification.mBadgeNumber = badge;
	return notification;
}

class VEXONotificationCenterTest : public ::testing::Test {
protected:
	void SetUp () override {
		sTime = 0.0;
		this->mRunLoop.SetClock ( TestClock );
	}

	VEXORunLoop		mRunLoop;
};

} // namespace

//----------------------------------------------------------------//
// Each fires in the first pass its delay has passed by, never inside the
// call that scheduled it, and leaves the badge at its own number.
TEST_F ( VEXONotificationCenterTest, NotificationsFireInDelayOrder ) {

	VEXONotificationCenterFake center ( this->mRunLoop );
	center.SetBadgeNumber ( 9 );
	center.Schedule ( Notification ( "late", 3 ), 2.0 );
	center.Schedule ( Notification ( "soon", 2 ), 1.0 );
	center.Schedule ( Notification ( "now", 1 ), 0.0 );
	center.Schedule ( Notification ( "past", 4 ), -5.0 );
	EXPECT_TRUE ( center.mShown.empty ());
	EXPECT_EQ ( center.GetScheduled ().size (), 4u );

	this->mRunLoop.RunPass ( 0.0 );
	ASSERT_EQ ( center.mShown.size (), 2u );
	EXPECT_EQ ( center.mShown [ 0 ].mAlertBody, "now" );
	EXPECT_EQ ( center.mShown [ 1 ].mAlertBody, "past" );
	EXPECT_EQ ( center.GetBadgeNumber (), 4 );

	sTime = 1.5;
	this->mRunLoop.RunPass ( 0.0 );
	ASSERT_EQ ( center.mShown.size (), 3u );
	EXPECT_EQ ( center.mShown [ 2 ].mAlertBody, "soon" );
	EXPECT_EQ ( center.GetBadgeNumber (), 2 );

	sTime = 2.0;
	this->mRunLoop.RunPass ( 0.0 );
	EXPECT_EQ ( center.mShown.size (), 4u );
	EXPECT_TRUE ( center.GetScheduled ().empty ());
	EXPECT_EQ ( center.GetFired ().size (), 4u );
}

//----------------------------------------------------------------//
// What a center scheduled does not fire once it is gone.
TEST_F ( VEXONotificationCenterTest, PendingNotificationsGoWithTheirCenter ) {

	std::unique_ptr < VEXONotificationCenterFake > center ( new VEXONotificationCenterFake ( this->mRunLoop ));
	center->Schedule ( Notification ( "never", 1 ), 0.0 );
	center.reset ();
	this->mRunLoop.RunPass ( 0.0 );
}

//----------------------------------------------------------------//
// With no session bus to reach a notification service nothing is shown:
// that is said once, and every notification still fires and is kept.
TEST_F ( VEXONotificationCenterTest, WithoutANotificationServiceItSaysSoOnce ) {

	const char* bus = getenv ( "DBUS_SESSION_BUS_ADDRESS" );
	std::string savedBus = bus ? bus : "";
	setenv ( "DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vexo-test-bus", 1 );
	{
		VEXONotificationCenterLibnotify center ( this->mRunLoop, "Test Game" );
		center.Schedule ( Notification ( "first", 1 ), 0.0 );
		center.Schedule ( Notification ( "second", 1 ), 0.0 );
		::testing::internal::CaptureStderr ();
		this->mRunLoop.RunPass ( 0.0 );
		std::string said = ::testing::internal::GetCapturedStderr ();

		EXPECT_EQ ( center.GetFired ().size (), 2u );
		EXPECT_EQ ( center.GetBadgeNumber (), 1 );
		size_t first = said.find ( "local notifications are not shown" );
		EXPECT_NE ( first, std::string::npos ) << said;
		EXPECT_EQ ( said.find ( "local notifications are not shown", first + 1 ), std::string::npos ) << said;
	}
	if ( bus ) {
		setenv ( "DBUS_SESSION_BUS_ADDRESS", savedBus.c_str (), 1 );
	}
	else {
		unsetenv ( "DBUS_SESSION_BUS_ADDRESS" );
	}
}
