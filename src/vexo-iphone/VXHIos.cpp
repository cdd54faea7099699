// VXHIos: the platform layer's set-up, its environment keys and the events
// the application delegate reports.
#include "vexo-iphone/VXHIos.h"

#include "core/VEXOLuaRegistration.h"
#include "core/VEXOLuaRuntime.h"
#include "gfx/device/VEXOFrameBuffer.h"
#include "gfx/device/VEXOGfxDevice.h"
#include "http/VXHHttp.h"
#include "platform/VEXOApplication.h"
#include "sim/VEXOEnvironment.h"
#include "vexo-iphone/ReachabilityListener.h"
#include "vexo-iphone/VEXOAppIOS.h"
#include "vexo-iphone/VEXOBrowserIOS.h"
#include "vexo-iphone/VEXODialogIOS.h"
#include "vexo-iphone/VEXOFacebookIOS.h"
#include "vexo-iphone/VEXOGameCenterIOS.h"
#include "vexo-iphone/VEXOKeyboardIOS.h"
#include "vexo-iphone/VEXOLib.h"
#include "vexo-iphone/VEXOMoviePlayerIOS.h"
#include "vexo-iphone/VEXONotificationsIOS.h"
#include "vexo-iphone/VEXOTwitterIOS.h"
#include "vexo-iphone/VEXOWebViewIOS.h"

namespace {

// In the order the platform's scripts expect, not by name.
// Its order fixes the type ids inside attribute constants, which the
// surface dump pins: a class added moves the ids of those after it.
const VEXOLuaClassRow BRIDGES [] = {
	VEXO_LUA_CLASS_ROW ( VEXOAppIOS ),
	VEXO_LUA_CLASS_ROW ( VEXODialogIOS ),
	VEXO_LUA_CLASS_ROW ( VEXOGameCenterIOS ),
	VEXO_LUA_CLASS_ROW ( VEXOKeyboardIOS ),
	VEXO_LUA_CLASS_ROW ( VEXOMoviePlayerIOS ),
	VEXO_LUA_CLASS_ROW ( VEXOBrowserIOS ),
	VEXO_LUA_CLASS_ROW ( VEXOWebViewIOS ),
	VEXO_LUA_CLASS_ROW ( VEXOTwitterIOS ),
	VEXO_LUA_CLASS_ROW ( VEXONotificationsIOS ),
	VEXO_LUA_CLASS_ROW ( VEXOFacebookIOS ),
};

//----------------------------------------------------------------//
// A value the device does not have is stored as nil.
const char* OrNil ( const std::string& text ) {
	return text.empty () ? nullptr : text.c_str ();
}

//----------------------------------------------------------------//
VEXOEnvironment* GetEnvironment () {

	VEXOLuaRuntime* runtime = GetGlobal < VEXOLuaRuntime >();
	return ( runtime && runtime->IsOpen ()) ? AffirmGlobal < VEXOEnvironment >() : nullptr;
}

//----------------------------------------------------------------//
// Not cleared when the connection leaves the cellular network: they keep
// their last values.
void SetCarrierKeys ( VEXOEnvironment& environment ) {

	VEXOApplication* application = VEXOApplication::Shared ();
	VEXODeviceProfile::Carrier carrier;
	if ( application ) {
		carrier = application->GetDeviceProfile ().mCarrier;
	}
	environment.SetValue ( "carrierISOCountryCode", carrier.mPresent ? OrNil ( carrier.mIsoCountryCode ) : nullptr );
	environment.SetValue ( "carrierMobileCountryCode", carrier.mPresent ? OrNil ( carrier.mMobileCountryCode ) : nullptr );
	environment.SetValue ( "carrierName", carrier.mPresent ? OrNil ( carrier.mName ) : nullptr );
	environment.SetValue ( "carrierMobileNetworkCode", carrier.mPresent ? OrNil ( carrier.mMobileNetworkCode ) : nullptr );
}

} // namespace

//----------------------------------------------------------------//
void VXHIosAppSessionEnd () {

	VEXOAppIOS* app = GetGlobal < VEXOAppIOS >();
	if ( app ) {
		app->SessionEnd ();
	}
}

//----------------------------------------------------------------//
void VXHIosAppSessionStart ( bool resumed ) {

	VEXOAppIOS* app = GetGlobal < VEXOAppIOS >();
	if ( app ) {
		app->SessionStart ( resumed );
	}
}

//----------------------------------------------------------------//
// First the application bridge's APP_OPENED_FROM_URL listener, then the
// social client, which accepts only its own scheme and a state it issued.
void VXHIosAppOpenedFromURL ( const char* url, const char* sourceApplication ) {

	VEXOAppIOS* app = GetGlobal < VEXOAppIOS >();
	if ( app ) {
		app->OpenedFromURL ( url );
	}
	( void )sourceApplication;

	// After the application bridge: the social client.
	VEXOFacebookIOS::HandleOpenURL ( url );
}

//----------------------------------------------------------------//
void VXHIosContextInit ( VEXOApplication* application ) {

	VEXOEnvironment* environment = GetEnvironment ();
	if ( !application || !environment ) return;

	VEXOLib::RegisterLogMessages ();
	VEXOAppIOS::RegisterLogMessages ();

	// The application bridge's global comes first, with the reachability
	// listener it starts.
	AffirmGlobal < VEXOAppIOS >();

	// The platform classes, each bridge's class in its turn; the platform's
	// HTTP task is the last, and its URL manager follows it.
	VEXOBrowserIOS::RegisterLogMessages ();
	VEXOMoviePlayerIOS::RegisterLogMessages ();
	VEXOWebViewIOS::RegisterLogMessages ();
	{
		VEXOLuaStartup startup;
		startup.Add ( BRIDGES );
	}
	VXHHttpPlatformContextInit ();

	VEXODeviceProfile& profile = application->GetDeviceProfile ();
	VEXOLuaRuntime* runtime = VEXOLuaRuntime::GetOpen ();
	lua_State* L = runtime ? ( lua_State* )runtime->State () : nullptr;
	VEXOBrowserIOS::DropSystemSchemes ( L, profile.mURLSchemes );
	VEXOBrowserIOS::FindHandlers ( L, *application );
	// The device always has them: a game's first save there finds its folder.
	VEXOAppIOS::GetDirectoryInDomain ( VEXOAppIOS::DOMAIN_DOCUMENTS );
	VEXOAppIOS::GetDirectoryInDomain ( VEXOAppIOS::DOMAIN_CACHES );

	environment->SetValue ( "connectionType", VXHIosDetectConnectionType ());
	environment->SetValue ( "appDisplayName", OrNil ( profile.mDisplayName ));
	environment->SetValue ( "appID", OrNil ( profile.mIdentifier ));
	environment->SetValue ( "appVersion", OrNil ( profile.mVersion ));
	environment->SetValue ( "cacheDirectory", OrNil ( profile.mCachesPath ));
	environment->SetValue ( "countryCode", OrNil ( profile.mCountryCode ));
	environment->SetValue ( "devModel", OrNil ( profile.mModel ));
	environment->SetValue ( "devName", OrNil ( profile.mName ));
	environment->SetValue ( "documentDirectory", OrNil ( profile.mDocumentsPath ));
	environment->SetValue ( "iosRetinaDisplay", profile.mScale == 2.0f );
	environment->SetValue ( "languageCode", OrNil ( profile.mLanguageCode ));
	environment->SetValue ( "osBrand", "iOS" );
	environment->SetValue ( "osVersion", OrNil ( profile.mSystemVersion ));
	environment->SetValue ( "resourceDirectory", OrNil ( profile.mResourcePath ));
	environment->SetValue ( "deviceId", OrNil ( profile.mDeviceID ));
	environment->SetValue ( "horizontalResolution", profile.mScreenWidth * profile.mScale );
	environment->SetValue ( "verticalResolution", profile.mScreenHeight * profile.mScale );
}

//----------------------------------------------------------------//
int VXHIosDetectConnectionType () {

	ReachabilityListener* listener = GetGlobal < ReachabilityListener >();
	int status = ( listener && listener->GetReachability ()) ? listener->GetReachability ()->GetStatus () : VEXOReachability::NOT_REACHABLE;

	if ( status == VEXOReachability::REACHABLE_VIA_WIFI ) return VEXOEnvironment::CONNECTION_TYPE_WIFI;
	if ( status != VEXOReachability::REACHABLE_VIA_WWAN ) return VEXOEnvironment::CONNECTION_TYPE_NONE;

	VEXOEnvironment* environment = GetEnvironment ();
	if ( environment ) {
		SetCarrierKeys ( *environment );
	}
	return VEXOEnvironment::CONNECTION_TYPE_WWAN;
}

//----------------------------------------------------------------//
void VXHIosRemoteNotificationReceived ( const VEXOPlatformValue& userInfo ) {

	VEXONotificationsIOS* notifications = GetGlobal < VEXONotificationsIOS >();
	if ( notifications ) {
		notifications->NotifyRemoteNotificationReceived ( userInfo );
	}
}

//----------------------------------------------------------------//
// A token is a registration, NONE a failure (REMOTE_NOTIFICATION_RESULT_ERROR, nil).
void VXHIosRemoteNotificationRegistered ( const VEXOPlatformValue& deviceToken ) {

	VEXONotificationsIOS* notifications = GetGlobal < VEXONotificationsIOS >();
	if ( notifications ) {
		notifications->NotifyRemoteNotificationRegistered ( deviceToken );
	}
}

//----------------------------------------------------------------//
void VXHIosSetConnectionType ( int status ) {

	VEXOEnvironment* environment = GetEnvironment ();
	if ( !environment ) return;

	environment->SetValue ( "connectionType", status );
	if ( status == VEXOEnvironment::CONNECTION_TYPE_WWAN ) {
		SetCarrierKeys ( *environment );
	}
}

//----------------------------------------------------------------//
void VXHIosSetDefaultFrameBuffer ( uint32_t framebuffer ) {

	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	if ( device && device->GetDefaultFrameBuffer ()) {
		device->GetDefaultFrameBuffer ()->SetGLFrameBufferID ( framebuffer );
	}
}
