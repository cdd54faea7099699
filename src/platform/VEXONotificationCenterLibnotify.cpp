// VEXONotificationCenterLibnotify: libnotify's calls.
#include "platform/VEXONotificationCenterLibnotify.h"

#include "platform/VEXOApplication.h"

#include <libnotify/notify.h>

#include <cstdio>

//----------------------------------------------------------------//
void VEXONotificationCenterLibnotify::RegisterForRemote ( uint32_t types ) {

	( void )types;
	// With no application to deliver to, the failure is dropped and the call does nothing.
	VEXOApplication* application = VEXOApplication::Shared ();
	if ( application ) {
		application->DeliverRemoteRegistrationFailure ( VEXOPlatformValue::Error ( "No push notification service is available on this platform" ));
	}
}

//----------------------------------------------------------------//
void VEXONotificationCenterLibnotify::Show ( const LocalNotification& notification ) {

	// One failure turns every later call back here; the base class has already set the badge and
	// recorded the notification.
	if ( this->mUnavailable ) return;

	if ( !this->mInitialized ) {
		this->mInitialized = notify_init ( this->mApplicationName.c_str ()) != FALSE;
	}
	GError* error = nullptr;
	// When initialising failed this stays null, the show call is skipped and error stays null, so
	// the message falls back to "no notification service".
	NotifyNotification* shown = this->mInitialized ? notify_notification_new ( this->mApplicationName.c_str (), notification.mAlertBody.c_str (), nullptr ) : nullptr;
	bool ok = shown && notify_notification_show ( shown, &error );
	if ( !ok ) {
		fprintf ( stderr, "Notifications: %s; local notifications are not shown\n", error && error->message ? error->message : "no notification service" );
		this->mUnavailable = true;
	}
	// Freed only after the message is printed, because the text belongs to the error.
	if ( error ) g_error_free ( error );
	if ( shown ) g_object_unref ( G_OBJECT ( shown ));
}

//----------------------------------------------------------------//
VEXONotificationCenterLibnotify::VEXONotificationCenterLibnotify ( VEXORunLoop& runLoop, std::string applicationName ) :
	VEXONotificationCenter ( runLoop ),
	mApplicationName ( std::move ( applicationName )) {
}

//----------------------------------------------------------------//
VEXONotificationCenterLibnotify::~VEXONotificationCenterLibnotify () {

	// Still true when a later show failed, so a successful notify_init is matched by one
	// notify_uninit, and a failed or unattempted one by none.
	if ( this->mInitialized ) {
		notify_uninit ();
	}
}
