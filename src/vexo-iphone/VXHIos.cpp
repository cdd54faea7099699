// VXHIos: the platform layer's set-up, its environment keys and the events
// the application delegate reports.
#include "vexo-iphone/VXHIos.h"

#include "core/VEXOLuaRuntime.h"
#include "gfx/VEXOFrameBuffer.h"
#include "gfx/VEXOGfxDevice.h"
#include "http/VXHHttp.h"
#include "platform/VEXOApplication.h"
#include "sim/VEXOEnvironment.h"
#include "vexo-iphone/ReachabilityListener.h"
#include "vexo-iphone/VEXOLib.h"

namespace {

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
// The application bridge's SESSION_END listener hears this once the bridge
// is registered.
void VXHIosAppSessionEnd () {
}

//----------------------------------------------------------------//
// The application bridge's SESSION_START listener hears this, with resumed,
// once the bridge is registered.
void VXHIosAppSessionStart ( bool resumed ) {
	( void )resumed;
}

//----------------------------------------------------------------//
// First the application bridge's APP_OPENED_FROM_URL listener, then the
// social client, which accepts only its own scheme and a state it issued,
// hear this once they are registered.
void VXHIosAppOpenedFromURL ( const char* url, const char* sourceApplication ) {
	( void )url;
	( void )sourceApplication;
}

//----------------------------------------------------------------//
void VXHIosContextInit ( VEXOApplication* application ) {

	VEXOEnvironment* environment = GetEnvironment ();
	if ( !application || !environment ) return;

	VEXOLib::RegisterLogMessages ();

	// The application bridge's global comes first, with the reachability
	// listener it starts.
	AffirmGlobal < ReachabilityListener >()->startListener ( application->GetReachability ());

	// The platform classes, each bridge's class in its turn; the platform's
	// HTTP task is the last, and its URL manager follows it.
	VXHHttpPlatformContextInit ();

	const VEXODeviceProfile& profile = application->GetDeviceProfile ();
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
// The notifications bridge hears this once it is registered.
void VXHIosRemoteNotificationReceived ( const VEXOPlatformValue& userInfo ) {
	( void )userInfo;
}

//----------------------------------------------------------------//
// The notifications bridge hears this once it is registered: a token is a
// registration, NONE a failure (REMOTE_NOTIFICATION_RESULT_ERROR, nil).
void VXHIosRemoteNotificationRegistered ( const VEXOPlatformValue& deviceToken ) {
	( void )deviceToken;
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
