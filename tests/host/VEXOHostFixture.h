// VEXOHostFixture: the real launch, headless, on the fake platform. Each
// test gets a temporary bundle (its scripts in "lua") and sandbox, a device
// profile it may change before launching, fake reachability, a fake URL
// opener (so no test starts the desktop's browser), fakes of the bridges'
// services (alerts, mail, pictures, addresses, text input), of the online
// services and of the notification center for tests to drive, frames fired
// by hand on a clock the test moves, and injection of window events
// (through SDL's own queue), URLs and notifications. The delegate calls are
// recorded on their way to the real application delegate, and so are the
// steps of the engine's set-up.
#pragma once

#include "core/VXHCore.h"
#include "foundation/ScratchDir.h"
#include "foundation/TQDeviceTime.h"
#include "host/VexoAppDelegate.h"
#include "platform/VEXOApplication.h"
#include "platform/VEXOGameServicesFake.h"
#include "platform/VEXONotificationCenterFake.h"
#include "platform/VEXOShareSheetFake.h"
#include "platform/VEXOSocialClientFake.h"

#include <lua.h>
#include <lauxlib.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

class VEXOHostFixture : public ::testing::Test {
protected:

	// Passes every call on to the real delegate, noting each one first.
	struct RecordingDelegate final : public VEXOApplicationDelegate {

		VexoAppDelegate&				mDelegate;
		std::vector < std::string >&	mCalls;

		RecordingDelegate ( VexoAppDelegate& delegate, std::vector < std::string >& calls ) : mDelegate ( delegate ), mCalls ( calls ) {}

		bool DidFinishLaunching ( VEXOApplication& app, const VEXOLaunchOptions& options ) override {
			this->mCalls.push_back ( "launch" );
			return this->mDelegate.DidFinishLaunching ( app, options );
		}
		void DidBecomeActive ( VEXOApplication& app ) override { this->mCalls.push_back ( "active" ); this->mDelegate.DidBecomeActive ( app ); }
		void WillResignActive ( VEXOApplication& app ) override { this->mCalls.push_back ( "resign" ); this->mDelegate.WillResignActive ( app ); }
		void DidEnterBackground ( VEXOApplication& app ) override { this->mCalls.push_back ( "background" ); this->mDelegate.DidEnterBackground ( app ); }
		void WillEnterForeground ( VEXOApplication& app ) override { this->mCalls.push_back ( "foreground" ); this->mDelegate.WillEnterForeground ( app ); }
		void WillTerminate ( VEXOApplication& app ) override { this->mCalls.push_back ( "terminate" ); this->mDelegate.WillTerminate ( app ); }
		bool OpenURL ( VEXOApplication& app, const std::string& url, const std::string& source ) override {
			bool opened = this->mDelegate.OpenURL ( app, url, source );
			this->mCalls.push_back ( "url " + url + " from '" + source + "'" + ( opened ? " opened" : "" ));
			return opened;
		}
		void DidRegisterForRemoteNotifications ( VEXOApplication& app, const VEXOPlatformValue& token ) override {
			this->mCalls.push_back ( "registered" );
			this->mDelegate.DidRegisterForRemoteNotifications ( app, token );
		}
		void DidFailToRegisterForRemoteNotifications ( VEXOApplication& app, const VEXOPlatformValue& error ) override {
			this->mCalls.push_back ( "registration failed" );
			this->mDelegate.DidFailToRegisterForRemoteNotifications ( app, error );
		}
		void DidReceiveRemoteNotification ( VEXOApplication& app, const VEXOPlatformValue& userInfo ) override {
			this->mCalls.push_back ( "notification" );
			this->mDelegate.DidReceiveRemoteNotification ( app, userInfo );
		}
	};

	// SDL's video stays up for the whole run: Mesa's software driver,
	// unloaded when the last surface goes, leaves memory behind that the
	// leak checker would take for ours.
	static void SetUpTestSuite () {
		setenv ( "SDL_VIDEODRIVER", "offscreen", 0 );
		SDL_InitSubSystem ( SDL_INIT_VIDEO );
	}

	void SetUp () override {
		sTime = 0.0;
		TQSetDeviceClock ( Clock );
		this->mRunLoop.SetClock ( Clock );

		mkdir (( this->mScratch / "bundle" ).c_str (), 0755 );
		mkdir (( this->mScratch / "bundle/lua" ).c_str (), 0755 );

		VEXODeviceProfile& profile = this->mProfile;
		profile.mModel = "Test Phone";
		profile.mName = "test device";
		profile.mSystemVersion = "5.1";
		profile.mLanguageCode = "pt";
		profile.mCountryCode = "BR";
		profile.mDisplayName = "Test Game";
		profile.mIdentifier = "org.example.test";
		profile.mVersion = "1.2";
		profile.mResourcePath = this->mScratch / "bundle";
		profile.SetSandbox ( this->mScratch / "data", this->mScratch / "cache" );
		profile.mDeviceID = VEXODeviceProfile::DeriveDeviceID ( "machine", profile.mIdentifier );
	}

	void TearDown () override {
		this->Release ();
		VXHCoreFinalize ();
		TQSetDeviceClock ( nullptr );
	}

	// Terminates a running application; the delegate and its view go
	// before the application they were made for.
	void Release () {
		if ( this->mApplication ) {
			this->mApplication->Terminate ();
		}
		this->mDelegate.reset ();
		this->mRecorder.reset ();
		this->mApplication.reset ();
	}

	//----------------------------------------------------------------//
	static double Clock () { return sTime; }

	// Launches with the profile as it stands; false when launching failed.
	bool Launch ( const VEXOLaunchOptions& options = VEXOLaunchOptions ()) {

		this->Release ();
		std::unique_ptr < VEXOReachabilityFake > reachability ( new VEXOReachabilityFake ());
		reachability->mStatus = this->mReachabilityStatus;
		this->mReachability = reachability.get ();

		VEXOApplication::Config config;
		config.mHeadless = true;
		config.mManualFrames = true;
		this->mApplication.reset ( new VEXOApplication ( this->mRunLoop, this->mProfile, config ));
		this->mApplication->SetReachability ( std::move ( reachability ));
		this->mApplication->SetURLOpener ( std::unique_ptr < VEXOURLOpener >( new VEXOURLOpenerFake ()));
		if ( this->mMakeSurface ) this->mApplication->SetSurfaceMaker ( this->mMakeSurface );
		this->InstallFakeServices ();
		this->SetUpBridgeFakes ();
		if ( this->mConfigure ) this->mConfigure ( *this->mApplication );

		VexoAppDelegate::Config delegateConfig;
		delegateConfig.mSetUpObserver = [ this ]( const char* step ) {
			this->mSteps.push_back ( step );
			if ( this->mOnStep ) this->mOnStep ( step );
		};
		this->mDelegate.reset ( new VexoAppDelegate ( delegateConfig ));
		this->mRecorder.reset ( new RecordingDelegate ( *this->mDelegate, this->mCalls ));

		bool launched = this->mApplication->Launch ( *this->mRecorder, options );
		// Whatever the offscreen driver queued while the window was made.
		SDL_PumpEvents ();
		SDL_FlushEvents ( SDL_FIRSTEVENT, SDL_LASTEVENT );
		return launched;
	}

	// The online services and notifications as tests drive them. The social
	// client is the one the script's last init made.
	void InstallFakeServices () {
		VEXOApplication& application = *this->mApplication;
		this->mGameServices = new VEXOGameServicesFake ( this->mRunLoop );
		application.SetGameServices ( std::unique_ptr < VEXOGameServices >( this->mGameServices ));
		this->mNotifications = new VEXONotificationCenterFake ( this->mRunLoop );
		application.SetNotificationCenter ( std::unique_ptr < VEXONotificationCenter >( this->mNotifications ));
		this->mShareSheet = new VEXOShareSheetFake ();
		application.SetShareSheet ( std::unique_ptr < VEXOShareSheet >( this->mShareSheet ));
		this->mSocialClient = nullptr;
		application.SetSocialClientMaker ([ this ]( const std::string& appID, VEXOSocialSessionDelegate& delegate ) {
			this->mSocialClient = new VEXOSocialClientFake ( this->mRunLoop, appID, delegate );
			return std::unique_ptr < VEXOSocialClient >( this->mSocialClient );
		});
	}

	// The application, dialog and keyboard bridges' services, answered by the test.
	void SetUpBridgeFakes () {
		this->mAlerts = new VEXOAlertPresenterFake ( this->mRunLoop );
		this->mApplication->SetAlertPresenter ( std::unique_ptr < VEXOAlertPresenter >( this->mAlerts ));
		this->mImagePicker = new VEXOImagePickerFake ( this->mRunLoop );
		this->mApplication->SetImagePicker ( std::unique_ptr < VEXOImagePicker >( this->mImagePicker ));
		this->mInterfaces = new VEXOInterfaceAddressesFake ();
		this->mApplication->SetInterfaceAddresses ( std::unique_ptr < VEXOInterfaceAddresses >( this->mInterfaces ));
		this->mMail = new VEXOMailComposerFake ( this->mRunLoop );
		this->mApplication->SetMailComposer ( std::unique_ptr < VEXOMailComposer >( this->mMail ));
		this->mTextInput = new VEXOTextInputFake ();
		this->mApplication->SetTextInput ( std::unique_ptr < VEXOTextInput >( this->mTextInput ));
	}

	// Runs the run loop once, never waiting.
	void Pass ( int count = 1 ) {
		for ( int i = 0; i < count; ++i ) {
			this->mRunLoop.RunPass ( 0.0 );
		}
	}

	// Each frame a display refresh later, as the display link would fire it.
	void Frame ( int count = 1 ) {
		for ( int i = 0; i < count; ++i ) {
			sTime += 1.0 / 60.0;
			this->Pass ();
			VEXODisplayLink* link = this->View () ? this->View ()->GetDisplayLink () : nullptr;
			if ( link ) link->Fire ();
		}
	}

	// Through SDL's queue and the view's event pump, as the window system sends it.
	void PushWindowEvent ( Uint8 windowEvent ) {
		SDL_Event event = {};
		event.type = SDL_WINDOWEVENT;
		event.window.event = windowEvent;
		SDL_PushEvent ( &event );
		this->Pass ();
	}

	void PushMouse ( Uint32 type, int x, int y ) {
		SDL_Event event = {};
		event.type = type;
		event.button.button = SDL_BUTTON_LEFT;
		event.button.x = x;
		event.button.y = y;
		SDL_PushEvent ( &event );
		this->Pass ();
	}

	VexoView* View () const { return this->mDelegate ? this->mDelegate->GetView () : nullptr; }

	// Runs Lua in the view's context; false, with the error as a failure, when it fails.
	bool RunLua ( const std::string& code ) {
		VXHContextSetCurrent ( this->View () ? this->View ()->vxhInitialized () : 0 );
		lua_State* L = VXHContextGetLuaState ();
		if ( !L ) {
			ADD_FAILURE () << "no engine context";
			return false;
		}
		if ( luaL_loadstring ( L, code.c_str ()) != 0 || lua_pcall ( L, 0, 0, 0 ) != 0 ) {
			ADD_FAILURE () << lua_tostring ( L, -1 );
			lua_pop ( L, 1 );
			return false;
		}
		return true;
	}

	// tostring of a Lua expression in the view's context.
	std::string Lua ( const std::string& expression ) {
		VXHContextSetCurrent ( this->View () ? this->View ()->vxhInitialized () : 0 );
		lua_State* L = VXHContextGetLuaState ();
		if ( !L ) return "(no context)";
		std::string code = "return tostring ( " + expression + " )";
		std::string result;
		if ( luaL_loadstring ( L, code.c_str ()) != 0 || lua_pcall ( L, 0, 1, 0 ) != 0 ) {
			result = std::string ( "(error) " ) + lua_tostring ( L, -1 );
		}
		else {
			result = lua_tostring ( L, -1 );
		}
		lua_pop ( L, 1 );
		return result;
	}

	void WriteScript ( const std::string& name, const std::string& text ) {
		ASSERT_TRUE ( ScratchDir::WriteFile ( this->mScratch / ( "bundle/lua/" + name ), text ));
	}

	static inline double					sTime = 0.0;

	ScratchDir								mScratch;
	VEXORunLoop								mRunLoop;
	VEXODeviceProfile						mProfile;
	int										mReachabilityStatus = VEXOReachability::REACHABLE_VIA_WIFI;
	// Null: SDL2 surfaces.
	VEXOApplication::SurfaceMaker			mMakeSurface;
	std::function < void ( const char* )>	mOnStep;
	// Sets the test's own backends, over the fixture's fakes, before launching.
	std::function < void ( VEXOApplication& )>	mConfigure;

	VEXOReachabilityFake*					mReachability = nullptr;
	VEXOAlertPresenterFake*					mAlerts = nullptr;
	VEXOImagePickerFake*					mImagePicker = nullptr;
	VEXOInterfaceAddressesFake*				mInterfaces = nullptr;
	VEXOMailComposerFake*					mMail = nullptr;
	VEXOTextInputFake*						mTextInput = nullptr;
	std::unique_ptr < VEXOApplication >		mApplication;
	std::unique_ptr < VexoAppDelegate >		mDelegate;
	std::unique_ptr < RecordingDelegate >	mRecorder;
	std::vector < std::string >				mCalls;
	std::vector < std::string >				mSteps;

	VEXOGameServicesFake*					mGameServices = nullptr;
	VEXONotificationCenterFake*				mNotifications = nullptr;
	VEXOShareSheetFake*						mShareSheet = nullptr;
	VEXOSocialClientFake*					mSocialClient = nullptr;
};
