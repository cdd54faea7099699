// VexoAppDelegate: the application delegate. Launching builds the engine
// view and its controller, sets the engine up, enters the game's script
// folder and runs its first script; afterwards it turns the life cycle into
// the view's pause and resume, session events, opened URLs, remote
// notifications and, at termination, the engine's shut-down. A script's
// os.exit ends the application through that same termination.
#pragma once

#include "host/VexoVC.h"
#include "host/VexoView.h"

#include <memory>
#include <string>

class VexoAppDelegate final : public VEXOApplicationDelegate {
public:

	struct Config {
		// Empty: the bundle's "lua" folder.
		std::string					mScriptFolder;
		std::string					mMainScript = "main.lua";
		VexoView::SetUpObserver		mSetUpObserver;
	};

	//----------------------------------------------------------------//
	explicit		VexoAppDelegate		( Config config );
					~VexoAppDelegate	();

	// Why launching failed.
	const std::string& GetLaunchError	() const { return this->mLaunchError; }
	VexoView*		GetView				() const { return this->mVexoView.get (); }

	bool			DidFinishLaunching	( VEXOApplication& application, const VEXOLaunchOptions& options ) override;
	void			DidBecomeActive		( VEXOApplication& application ) override;
	void			WillResignActive	( VEXOApplication& application ) override;
	void			DidEnterBackground	( VEXOApplication& application ) override;
	void			WillEnterForeground	( VEXOApplication& application ) override;
	void			WillTerminate		( VEXOApplication& application ) override;
	bool			OpenURL				( VEXOApplication& application, const std::string& url, const std::string& sourceApplication ) override;
	void			DidRegisterForRemoteNotifications		( VEXOApplication& application, const VEXOPlatformValue& deviceToken ) override;
	void			DidFailToRegisterForRemoteNotifications	( VEXOApplication& application, const VEXOPlatformValue& error ) override;
	void			DidReceiveRemoteNotification			( VEXOApplication& application, const VEXOPlatformValue& userInfo ) override;

private:
	Config							mConfig;
	VEXOApplication*				mApplication = nullptr;
	// Released controller first, then the view.
	std::unique_ptr < VexoView >	mVexoView;
	std::unique_ptr < VexoVC >		mVexoVC;
	std::string						mLaunchError;
};
