// VexoAppDelegate: the launch sequence and the life-cycle callbacks.
#include "host/VexoAppDelegate.h"

#include "core/VEXOConvert.h"
#include "core/VEXOGlobals.h"
#include "core/VEXOLuaRuntime.h"
#include "core/VXHCore.h"
#include "physics/VXHBox2D.h"
#include "sim/VXHSim.h"
#include "util/VXHUtil.h"
#include "vexo-iphone/VXHIos.h"

#include <lua.h>
#include <lauxlib.h>

#include <cstdlib>

namespace {

//----------------------------------------------------------------//
// os.exit ( [ code ] ): the application ends as when its window closes
// (resigning, terminating, the engine finalized) and the process with the
// code; the script that called it ends at once. true is success, false
// failure, as later Lua takes them. Once the application is terminating
// (its end listeners, the resign's among them, and the finalizers run as
// the engine closes Lua) the end is already under way: the first code asked
// for stays and the call returns, so the listener and the rest of the end
// (the screenshot among it) still run.
int ExitFromLua ( lua_State* L ) {

	int code = lua_isboolean ( L, 1 ) ? ( lua_toboolean ( L, 1 ) ? EXIT_SUCCESS : EXIT_FAILURE ) : VEXOConvert::ToSigned < int >( luaL_optnumber ( L, 1, EXIT_SUCCESS ));
	VEXOApplication* application = VEXOApplication::Shared ();
	if ( !application ) {
		exit ( code );
	}
	application->Exit ( code );
	VEXOLuaRuntime* runtime = application->IsEnding () ? nullptr : GetGlobal < VEXOLuaRuntime >();
	return runtime ? runtime->UnwindScripts ( L ) : 0;
}

} // namespace

//----------------------------------------------------------------//
void VexoAppDelegate::DidBecomeActive ( VEXOApplication& application ) {

	( void )application;
	this->mVexoView->pause ( false );
	VXHIosAppSessionStart ( false );
}

//----------------------------------------------------------------//
void VexoAppDelegate::DidEnterBackground ( VEXOApplication& application ) {
	( void )application;
}

//----------------------------------------------------------------//
// The error is not looked at: a failure reaches the bridge as no token.
void VexoAppDelegate::DidFailToRegisterForRemoteNotifications ( VEXOApplication& application, const VEXOPlatformValue& error ) {

	( void )application;
	( void )error;
	VXHIosRemoteNotificationRegistered ( VEXOPlatformValue ());
}

//----------------------------------------------------------------//
// The view comes first, then the engine in it, then the game's folder and
// its first script, then the notification the application was launched
// with, which the script could listen for by then. A view without a GL
// context or a complete frame buffer ends the launch.
bool VexoAppDelegate::DidFinishLaunching ( VEXOApplication& application, const VEXOLaunchOptions& options ) {

	this->mApplication = &application;
	application.SetStatusBarHidden ( true );

	const VEXODeviceProfile& profile = application.GetDeviceProfile ();
	VEXOUIPresenter::Rect bounds;
	bounds.mWidth = profile.mScreenWidth;
	bounds.mHeight = profile.mScreenHeight;

	this->mVexoView.reset ( new VexoView ( application, bounds ));
	if ( !this->mVexoView->init ()) {
		this->mLaunchError = this->mVexoView->GetError ();
		this->mVexoView.reset ();
		return false;
	}
	this->mVexoVC.reset ( new VexoVC ());
	application.GetPresenter ().MakeKeyAndVisible ( bounds, this->mVexoVC.get (), VEXOUIPresenter::ORIENTATION_PORTRAIT );

	this->mVexoView->SetSetUpObserver ( this->mConfig.mSetUpObserver );
	this->mVexoView->vexoInit ( &application );

	lua_State* L = VXHContextGetLuaState ();
	if ( L ) {
		lua_getglobal ( L, "os" );
		if ( lua_istable ( L, -1 )) {
			lua_pushcfunction ( L, ExitFromLua );
			lua_setfield ( L, -2, "exit" );
		}
		lua_pop ( L, 1 );
	}

	std::string folder = this->mConfig.mScriptFolder.empty () ? profile.mResourcePath + "/lua" : this->mConfig.mScriptFolder;
	VXHFileSetWorkingDirectory ( folder.c_str ());
	this->mVexoView->run ( this->mConfig.mMainScript.c_str ());

	if ( !options.mRemoteNotification.IsNone ()) {
		VXHIosRemoteNotificationReceived ( options.mRemoteNotification );
	}
	return true;
}

//----------------------------------------------------------------//
void VexoAppDelegate::DidReceiveRemoteNotification ( VEXOApplication& application, const VEXOPlatformValue& userInfo ) {

	( void )application;
	VXHIosRemoteNotificationReceived ( userInfo );
}

//----------------------------------------------------------------//
void VexoAppDelegate::DidRegisterForRemoteNotifications ( VEXOApplication& application, const VEXOPlatformValue& deviceToken ) {

	( void )application;
	VXHIosRemoteNotificationRegistered ( deviceToken );
}

//----------------------------------------------------------------//
// Whatever the URL, it was opened.
bool VexoAppDelegate::OpenURL ( VEXOApplication& application, const std::string& url, const std::string& sourceApplication ) {

	( void )application;
	VXHIosAppOpenedFromURL ( url.c_str (), sourceApplication.c_str ());
	return true;
}

//----------------------------------------------------------------//
void VexoAppDelegate::WillEnterForeground ( VEXOApplication& application ) {
	( void )application;
}

//----------------------------------------------------------------//
void VexoAppDelegate::WillResignActive ( VEXOApplication& application ) {

	( void )application;
	this->mVexoView->pause ( true );
	VXHIosAppSessionEnd ();
}

//----------------------------------------------------------------//
// The view and its GL context stay; the engine goes, physics first, then
// data, simulation and the core.
void VexoAppDelegate::WillTerminate ( VEXOApplication& application ) {

	( void )application;
	VXHIosAppSessionEnd ();
	VXHBox2DFinalize ();
	VXHUtilFinalize ();
	VXHSimFinalize ();
	VXHCoreFinalize ();
}

//----------------------------------------------------------------//
VexoAppDelegate::VexoAppDelegate ( Config config ) :
	mConfig ( std::move ( config )) {
}

//----------------------------------------------------------------//
// The key window lets go of the controller that goes with the delegate.
VexoAppDelegate::~VexoAppDelegate () {

	if ( this->mApplication && this->mVexoVC ) {
		this->mApplication->GetPresenter ().CloseKeyWindow ();
	}
}
