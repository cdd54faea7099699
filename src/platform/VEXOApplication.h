// VEXOApplication: the platform's application object. It launches the
// application through its delegate and turns what the window system and
// the process hear (focus, minimising, closing, SIGINT and SIGTERM) into the
// life-cycle callbacks, in the order a device makes them; it delivers opened
// URLs and remote notifications; and it is where the bridges find the
// platform's services: the run loop, the device profile, reachability, the
// UI presenter, drawing surfaces and display links. One exists at a time;
// everything here runs on the main thread.
#pragma once

#include "platform/VEXODeviceProfile.h"
#include "platform/VEXODisplayLink.h"
#include "platform/VEXOPlatformSurface.h"
#include "platform/VEXOPlatformValue.h"
#include "platform/VEXOReachability.h"
#include "platform/VEXORunLoop.h"
#include "platform/VEXOUIPresenter.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

class VEXOApplication;

//================================================================//
// VEXOLaunchOptions
//================================================================//
struct VEXOLaunchOptions {
	std::string			mURL;					// opened with the application; empty for none
	std::string			mSourceApplication;		// who opened it; empty when unknown
	VEXOPlatformValue	mRemoteNotification;	// the payload that launched it, if any
};

//================================================================//
// VEXOApplicationDelegate
//================================================================//
class VEXOApplicationDelegate {
public:
	// False when the application cannot run; it then ends without any other call.
	virtual bool	DidFinishLaunching		( VEXOApplication& application, const VEXOLaunchOptions& options ) = 0;
	virtual void	DidBecomeActive			( VEXOApplication& application ) = 0;
	virtual void	WillResignActive		( VEXOApplication& application ) = 0;
	virtual void	DidEnterBackground		( VEXOApplication& application ) = 0;
	virtual void	WillEnterForeground		( VEXOApplication& application ) = 0;
	virtual void	WillTerminate			( VEXOApplication& application ) = 0;
	virtual bool	OpenURL					( VEXOApplication& application, const std::string& url, const std::string& sourceApplication ) = 0;
	// The token is DATA.
	virtual void	DidRegisterForRemoteNotifications		( VEXOApplication& application, const VEXOPlatformValue& deviceToken ) = 0;
	virtual void	DidFailToRegisterForRemoteNotifications	( VEXOApplication& application, const VEXOPlatformValue& error ) = 0;
	virtual void	DidReceiveRemoteNotification			( VEXOApplication& application, const VEXOPlatformValue& userInfo ) = 0;

protected:
					~VEXOApplicationDelegate	() = default;
};

//================================================================//
// VEXOApplication
//================================================================//
class VEXOApplication {
public:

	enum State {
		NOT_RUNNING,
		INACTIVE,		// launched, or running without the user's attention
		ACTIVE,
		BACKGROUND,
		TERMINATED,
	};

	typedef std::function < std::unique_ptr < VEXOPlatformSurface > ()> SurfaceMaker;

	// Seconds between two refreshes of the display.
	static constexpr double REFRESH_INTERVAL = 1.0 / 60.0;

	struct Config {
		bool			mHeadless = false;
		// Headless frames come back to back instead of 60 a second.
		bool			mUnpaced = false;
		// Frames come only when a test fires the display link.
		bool			mManualFrames = false;
		// Null: SDL2 surfaces.
		SurfaceMaker	mMakeSurface;
	};

	//----------------------------------------------------------------//
					VEXOApplication		( VEXORunLoop& runLoop, VEXODeviceProfile profile, std::unique_ptr < VEXOReachability > reachability, Config config );
					~VEXOApplication	();

	VEXOApplication ( const VEXOApplication& ) = delete;
	VEXOApplication& operator= ( const VEXOApplication& ) = delete;

	// The application that exists, or null.
	static VEXOApplication*	Shared		();

	// Refreshes at 60 a second, or as fast as the run loop goes when frames
	// are unpaced or the surface's presentation waits for the display.
	std::unique_ptr < VEXODisplayLink > CreateDisplayLink ( bool surfacePacedByDisplay );
	std::unique_ptr < VEXOPlatformSurface > CreateSurface ();
	const Config&		GetConfig			() const { return this->mConfig; }
	VEXODeviceProfile&	GetDeviceProfile	() { return this->mProfile; }
	VEXOUIPresenter&	GetPresenter		() { return this->mPresenter; }
	VEXOReachability&	GetReachability		() { return *this->mReachability; }
	VEXORunLoop&		GetRunLoop			() { return this->mRunLoop; }
	State				GetState			() const { return this->mState; }
	bool				IsStatusBarHidden	() const { return this->mStatusBarHidden; }
	void				SetStatusBarHidden	( bool hidden ) { this->mStatusBarHidden = hidden; }

	// Finishes launching; then, in later passes of the run loop, opens the
	// launch URL and becomes active, unless the window system made it
	// active first. False, with the run loop stopped, when the delegate
	// could not launch.
	bool			Launch					( VEXOApplicationDelegate& delegate, const VEXOLaunchOptions& options );
	// What the window system reports: focus, minimising, restoring, closing.
	void			HandleEvent				( const VEXOSurfaceEvent& event );
	// Resigns when active, terminates and stops the run loop; once only.
	void			Terminate				();
	// SIGINT and SIGTERM terminate the application from the run loop; a
	// second one ends the process at once. Call before any other thread
	// starts, so that every thread leaves the signals to the watcher.
	void			WatchTerminationSignals	();

	// What the platform hands over, each delivered in the next pass.
	void			DeliverRemoteNotification		( const VEXOPlatformValue& userInfo );
	void			DeliverRemoteRegistration		( const VEXOPlatformValue& deviceToken );
	void			DeliverRemoteRegistrationFailure	( const VEXOPlatformValue& error );
	void			DeliverURL				( const std::string& url, const std::string& sourceApplication );

private:
	void			BecomeActive			();
	// Posts a call of the delegate while the application runs.
	void			Deliver					( std::function < void ( VEXOApplicationDelegate& )> call );
	void			ResignActive			();
	void			StopWatchingSignals		();

	VEXORunLoop&							mRunLoop;
	VEXODeviceProfile						mProfile;
	std::unique_ptr < VEXOReachability >	mReachability;
	Config									mConfig;
	VEXOUIPresenter							mPresenter;
	VEXOApplicationDelegate*				mDelegate = nullptr;
	State									mState = NOT_RUNNING;
	bool									mStatusBarHidden = false;

	int										mSignalFD = -1;
	int										mStopFD = -1;			// wakes the watcher to end it
	std::thread								mSignalWatcher;
	std::atomic < int >						mSignalsHeard { 0 };
};
