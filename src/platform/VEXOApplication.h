// VEXOApplication: the platform's application object. It launches the
// application through its delegate and turns what the window system and
// the process hear (focus, minimising, closing, SIGINT and SIGTERM) into the
// life-cycle callbacks, in the order a device makes them; it delivers opened
// URLs and remote notifications; and it is where the bridges find the
// platform's services: the run loop, the device profile, reachability, the
// UI presenter, drawing surfaces and display links, movie players, web
// views and the desktop's URL opener. One exists at a time;
// everything here runs on the main thread.
#pragma once

#include "platform/VEXOAlertPresenter.h"
#include "platform/VEXODeviceProfile.h"
#include "platform/VEXODisplayLink.h"
#include "platform/VEXOGameServices.h"
#include "platform/VEXOImagePicker.h"
#include "platform/VEXOInterfaceAddresses.h"
#include "platform/VEXOMailComposer.h"
#include "platform/VEXOMoviePlayer.h"
#include "platform/VEXONotificationCenter.h"
#include "platform/VEXOPlatformSurface.h"
#include "platform/VEXOPlatformValue.h"
#include "platform/VEXOReachability.h"
#include "platform/VEXORunLoop.h"
#include "platform/VEXOServiceSlot.h"
#include "platform/VEXOShareSheet.h"
#include "platform/VEXOSocialClient.h"
#include "platform/VEXOTextInput.h"
#include "platform/VEXOUIPresenter.h"
#include "platform/VEXOURLOpener.h"
#include "platform/VEXOWebView.h"

#include <atomic>
#include <csignal>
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
	typedef std::function < std::unique_ptr < VEXOSocialClient > ( const std::string& appID, VEXOSocialSessionDelegate& delegate )> SocialClientMaker;
	typedef std::function < std::unique_ptr < VEXOMoviePlayer > ( const std::string& contentURL )> MoviePlayerMaker;
	typedef std::function < std::unique_ptr < VEXOWebView > ()> WebViewMaker;
	// Called on the signal watcher's own thread with the signal's number.
	typedef std::function < void ( int signal )> SignalObserver;

	// Seconds between two refreshes of the display.
	static constexpr double REFRESH_INTERVAL = 1.0 / 60.0;

	struct Config {
		bool			mHeadless = false;
		// Headless frames come back to back instead of 60 a second.
		bool			mUnpaced = false;
		// Frames come only when a test fires the display link.
		bool			mManualFrames = false;
	};

	//----------------------------------------------------------------//
					VEXOApplication		( VEXORunLoop& runLoop, VEXODeviceProfile profile, Config config );
					~VEXOApplication	();

	VEXOApplication ( const VEXOApplication& ) = delete;
	VEXOApplication& operator= ( const VEXOApplication& ) = delete;

	// The application that exists, or null.
	static VEXOApplication*	Shared		();

	// Refreshes at 60 a second, or as fast as the run loop goes when frames
	// are unpaced or the surface's presentation waits for the display.
	std::unique_ptr < VEXODisplayLink > CreateDisplayLink ( bool surfacePacedByDisplay );
	const Config&		GetConfig			() const { return this->mConfig; }
	VEXODeviceProfile&	GetDeviceProfile	() { return this->mProfile; }
	VEXOUIPresenter&	GetPresenter		() { return this->mPresenter; }
	VEXORunLoop&		GetRunLoop			() { return this->mRunLoop; }
	State				GetState			() const { return this->mState; }
	bool				IsStatusBarHidden	() const { return this->mStatusBarHidden; }
	void				SetStatusBarHidden	( bool hidden ) { this->mStatusBarHidden = hidden; }

	// The platform's services, each held in a VEXOServiceSlot: its Linux
	// backend, made at the first use, unless the host or a test set another
	// before. Linux has no game services, share sheet or social network, so
	// these are simulated; movie players and web views are simulated too
	// until the host sets the makers of the real ones, which live in modules.
	VEXOAlertPresenter&		GetAlertPresenter		() { return *this->mAlertPresenter.Get (); }
	// Null when the platform has no game service.
	VEXOGameServices*		GetGameServices			() { return this->mGameServices.Get ().get (); }
	VEXOImagePicker&		GetImagePicker			() { return *this->mImagePicker.Get (); }
	VEXOInterfaceAddresses&	GetInterfaceAddresses	() { return *this->mInterfaceAddresses.Get (); }
	VEXOMailComposer&		GetMailComposer			() { return *this->mMailComposer.Get (); }
	VEXONotificationCenter&	GetNotificationCenter	() { return *this->mNotificationCenter.Get (); }
	VEXOReachability&		GetReachability			() { return *this->mReachability.Get (); }
	// Null when the platform has no share sheet.
	VEXOShareSheet*			GetShareSheet			() { return this->mShareSheet.Get ().get (); }
	VEXOTextInput&			GetTextInput			() { return *this->mTextInput.Get (); }
	VEXOURLOpener&			GetURLOpener			() { return *this->mURLOpener.Get (); }
	// Empty: a player without a URL.
	std::unique_ptr < VEXOMoviePlayer >		CreateMoviePlayer	( const std::string& contentURL ) { return this->mMoviePlayerMaker.Get ()( contentURL ); }
	std::unique_ptr < VEXOSocialClient >	CreateSocialClient	( const std::string& appID, VEXOSocialSessionDelegate& delegate ) { return this->mSocialClientMaker.Get ()( appID, delegate ); }
	std::unique_ptr < VEXOPlatformSurface >	CreateSurface		() { return this->mSurfaceMaker.Get ()(); }
	std::unique_ptr < VEXOWebView >			CreateWebView		() { return this->mWebViewMaker.Get ()(); }

	void			SetAlertPresenter		( std::unique_ptr < VEXOAlertPresenter > service ) { this->mAlertPresenter.Set ( std::move ( service )); }
	void			SetGameServices			( std::unique_ptr < VEXOGameServices > service ) { this->mGameServices.Set ( std::move ( service )); }
	void			SetImagePicker			( std::unique_ptr < VEXOImagePicker > service ) { this->mImagePicker.Set ( std::move ( service )); }
	void			SetInterfaceAddresses	( std::unique_ptr < VEXOInterfaceAddresses > service ) { this->mInterfaceAddresses.Set ( std::move ( service )); }
	void			SetMailComposer			( std::unique_ptr < VEXOMailComposer > service ) { this->mMailComposer.Set ( std::move ( service )); }
	void			SetNotificationCenter	( std::unique_ptr < VEXONotificationCenter > service ) { this->mNotificationCenter.Set ( std::move ( service )); }
	void			SetReachability			( std::unique_ptr < VEXOReachability > service ) { this->mReachability.Set ( std::move ( service )); }
	void			SetShareSheet			( std::unique_ptr < VEXOShareSheet > service ) { this->mShareSheet.Set ( std::move ( service )); }
	void			SetTextInput			( std::unique_ptr < VEXOTextInput > service ) { this->mTextInput.Set ( std::move ( service )); }
	void			SetURLOpener			( std::unique_ptr < VEXOURLOpener > service ) { this->mURLOpener.Set ( std::move ( service )); }
	void			SetMoviePlayerMaker		( MoviePlayerMaker maker ) { this->mMoviePlayerMaker.Set ( std::move ( maker )); }
	void			SetSocialClientMaker	( SocialClientMaker maker ) { this->mSocialClientMaker.Set ( std::move ( maker )); }
	void			SetSurfaceMaker			( SurfaceMaker maker ) { this->mSurfaceMaker.Set ( std::move ( maker )); }
	void			SetWebViewMaker			( WebViewMaker maker ) { this->mWebViewMaker.Set ( std::move ( maker )); }

	// Finishes launching; then, in later passes of the run loop, opens the
	// launch URL and becomes active, unless the window system made it
	// active first. False, with the run loop stopped, when the delegate
	// could not launch.
	bool			Launch					( VEXOApplicationDelegate& delegate, const VEXOLaunchOptions& options );
	// What the window system reports: focus, minimising, restoring, closing.
	void			HandleEvent				( const VEXOSurfaceEvent& event );
	// Ends the application from the next pass, as Terminate does, with the
	// status the process is to end with; the first status asked for stays.
	void			Exit					( int status );
	// Whether Exit was asked for, and its status.
	bool			IsExitRequested			() const { return this->mExitRequested; }
	int				GetExitStatus			() const { return this->mExitStatus; }
	// Resigns when active, terminates and stops the run loop; once only:
	// a termination asked for inside the end's own callbacks (a listener's
	// os.exit, a signal) enters none of them again.
	void			Terminate				();
	// From Terminate's first step on, its callbacks included.
	bool			IsEnding				() const { return this->mEnding; }
	// Blocks SIGINT and SIGTERM in the calling thread, and so in every
	// thread started from it later, and keeps SDL from handling them: only
	// the watcher may take them, or a thread could swallow one the watcher
	// was woken for. The process's first call, before any library has
	// started a thread.
	static void		BlockTerminationSignals	();
	// SIGINT and SIGTERM terminate the application from the run loop; a
	// second one ends the process at once. The observer hears of the first
	// before the termination is posted: the main thread may be busy and
	// never come back to the run loop unless it is stopped. onEnd runs on
	// the main thread as the termination begins, whatever began it, before
	// any callback of the end: it lets the end run what the observer stops.
	void			WatchTerminationSignals	( SignalObserver observer = nullptr, std::function < void ()> onEnd = nullptr );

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
	Config									mConfig;
	VEXOUIPresenter							mPresenter;
	// After the presenter, which they may present on, so they go first.
	VEXOServiceSlot < std::unique_ptr < VEXOReachability >>		mReachability;
	VEXOServiceSlot < std::unique_ptr < VEXOGameServices >>		mGameServices;
	VEXOServiceSlot < std::unique_ptr < VEXONotificationCenter >>	mNotificationCenter;
	VEXOServiceSlot < std::unique_ptr < VEXOShareSheet >>			mShareSheet;
	VEXOServiceSlot < SocialClientMaker >						mSocialClientMaker;
	VEXOServiceSlot < std::unique_ptr < VEXOURLOpener >>			mURLOpener;
	VEXOServiceSlot < MoviePlayerMaker >						mMoviePlayerMaker;
	VEXOServiceSlot < WebViewMaker >							mWebViewMaker;
	VEXOServiceSlot < SurfaceMaker >							mSurfaceMaker;
	VEXOServiceSlot < std::unique_ptr < VEXOAlertPresenter >>		mAlertPresenter;
	VEXOServiceSlot < std::unique_ptr < VEXOImagePicker >>		mImagePicker;
	VEXOServiceSlot < std::unique_ptr < VEXOInterfaceAddresses >>	mInterfaceAddresses;
	VEXOServiceSlot < std::unique_ptr < VEXOMailComposer >>		mMailComposer;
	VEXOServiceSlot < std::unique_ptr < VEXOTextInput >>			mTextInput;
	VEXOApplicationDelegate*				mDelegate = nullptr;
	State									mState = NOT_RUNNING;
	bool									mStatusBarHidden = false;
	bool									mEnding = false;
	bool									mExitRequested = false;
	int										mExitStatus = 0;

	int										mSignalFD = -1;
	int										mStopFD = -1;			// wakes the watcher to end it
	std::thread								mSignalWatcher;
	std::function < void ()>				mOnEnd;
	// The calling thread's mask before watching, given back when it stops.
	sigset_t								mSignalMask;
	std::atomic < int >						mSignalsHeard { 0 };
};
