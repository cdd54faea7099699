// VEXOMoviePlayerIOS: the player's life from init to its removal, and the
// class functions.
#include "vexo-iphone/VEXOMoviePlayerIOS.h"

#include "core/VEXOGlobals.h"
#include "core/VEXOLog.h"
#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaSetup.h"
#include "platform/VEXOApplication.h"

#include <lua.h>

//================================================================//
// VEXOMoviePlayerIOS::PlaybackDelegate
//================================================================//
// Observes the current player for the bridge that owns both; the player's
// notifications reach it through the run loop.
class VEXOMoviePlayerIOS::PlaybackDelegate {
public:

	// Runs inside the bridge's own constructor, so it may keep the reference but must not use the
	// bridge yet.
	explicit PlaybackDelegate ( VEXOMoviePlayerIOS& owner ) : mOwner ( owner ) {}

	// Once is enough: the player starts by itself when prepared.
	void VideoLoaded () {
		if ( this->mOwner.mMoviePlayer ) {
			this->mOwner.mMoviePlayer->RemoveObserver ( VEXOMoviePlayer::PREPARED_TO_PLAY_DID_CHANGE );
		}
	}

	void VideoFinished () {
		// This destroys the player but not the delegate, which belongs to the bridge and serves
		// the next player too.
		this->mOwner.RemovePlayer ();
	}

	// Whether or not the movie was played yet.
	void VideoFailed ( const std::string& url, const std::string& reason ) {
		// Logged first, because url refers to the text captured by the failure observer, and
		// RemovePlayer clears that observer.
		VEXOLog ( nullptr, VEXOMoviePlayerIOS_CannotPlay_SS, url.c_str (), reason.c_str ());
		this->mOwner.RemovePlayer ();
	}

	// The sound plays on.
	void VideoWithoutPicture ( const std::string& url, const std::string& reason ) {
		VEXOLog ( nullptr, VEXOMoviePlayerIOS_NoPicture_SS, url.c_str (), reason.c_str ());
	}

private:
	VEXOMoviePlayerIOS&		mOwner;
};

//================================================================//
// Lua
//================================================================//

VEXO_LUA_SINGLETON ( VEXOMoviePlayerIOS, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// VEXOMoviePlayerIOS.init ( [ url ] )
	static int _init ( lua_State* L ) {

		VEXO_LUA_SETUP_SINGLETON ( VEXOMoviePlayerIOS, "s" )
		self->Init ( L, state.GetValue < const char* >( 1, "" ));
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXOMoviePlayerIOS.setListener ( [ event ] ): the player raises no events.
	static int _setListener ( lua_State* ) {
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "init", _init ),
		Method < &VEXOMoviePlayerIOS::Pause >( "pause" ),
		Method < &VEXOMoviePlayerIOS::Play >( "play" ),
		Handler ( "setListener", _setListener ),
		Method < &VEXOMoviePlayerIOS::Stop >( "stop" ),
	};
};

//================================================================//
// VEXOMoviePlayerIOS
//================================================================//

//----------------------------------------------------------------//
// The old player goes first, giving back the orientation it saved; the
// orientation saved now is the one from before any movie.
void VEXOMoviePlayerIOS::Init ( lua_State* L, const char* url ) {

	VEXOApplication* application = VEXOApplication::Shared ();
	// Without an application nothing changes, and a player from an earlier call stays.
	if ( !application ) return;

	this->RemovePlayer ();
	// Example, with the status bar showing: an app in portrait plays a movie, which turns it to
	// landscape right, then calls init again. RemovePlayer has put portrait back by now, so
	// portrait is saved; read any earlier, landscape would be.
	this->mSavedOrientation = application->GetPresenter ().GetOrientation ();

	std::string text = url ? url : "";
	VEXOURL contentURL;
	bool parsed = VEXOURL::Parse ( text, contentURL );
	const std::string& scheme = contentURL.GetScheme ();
	// Only a URL that names another scheme is refused. A plain path without a scheme goes on, and
	// so does text that does not parse, which reaches the player as an empty address. After a
	// refusal there is no player, so Play, Pause and Stop return at once.
	if ( parsed && !scheme.empty () && scheme != "file" && scheme != "http" && scheme != "https" ) {
		VEXOLog ( L, VEXOMoviePlayerIOS_SchemeRefused_S, text.c_str ());
		return;
	}
	this->mMoviePlayer = application->CreateMoviePlayer ( parsed ? contentURL.GetAbsoluteString () : std::string ());

	VEXOMoviePlayer::Settings& settings = this->mMoviePlayer->GetSettings ();
	// Preparing must not start the movie; Play turns this on.
	settings.mShouldAutoplay = false;
	settings.mFullscreen = true;
	settings.mControlStyle = VEXOMoviePlayer::CONTROL_STYLE_NONE;
	settings.mScalingMode = VEXOMoviePlayer::SCALING_MODE_ASPECT_FIT;
	settings.mUseApplicationAudioSession = false;

	// The observers hold a plain pointer, which stays good from one player to the next because the
	// delegate is made once, with the bridge. They copy text, since that local ends with this call
	// while a failure may be reported much later.
	PlaybackDelegate* delegate = this->mPlaybackDelegate.get ();
	this->mMoviePlayer->SetObserver ( VEXOMoviePlayer::PREPARED_TO_PLAY_DID_CHANGE, [ delegate ]() { delegate->VideoLoaded (); });
	this->mMoviePlayer->SetFailureObserver ([ delegate, text ]( const std::string& reason ) { delegate->VideoFailed ( text, reason ); });
	this->mMoviePlayer->SetPictureFailureObserver ([ delegate, text ]( const std::string& reason ) { delegate->VideoWithoutPicture ( text, reason ); });
	// Comes after the observers are set, so that no report of the preparation finds them missing.
	this->mMoviePlayer->PrepareToPlay ();
}

//----------------------------------------------------------------//
// After a pause the movie's end no longer removes the player.
void VEXOMoviePlayerIOS::Pause () {

	// Stopping the finish observer is undone by the next Play, which sets it again.
	if ( !this->mMoviePlayer ) return;
	this->mMoviePlayer->Pause ();
	this->mMoviePlayer->RemoveObserver ( VEXOMoviePlayer::PLAYBACK_DID_FINISH );
}

//----------------------------------------------------------------//
void VEXOMoviePlayerIOS::Play () {

	VEXOApplication* application = VEXOApplication::Shared ();
	if ( !application || !this->mMoviePlayer ) return;

	PlaybackDelegate* delegate = this->mPlaybackDelegate.get ();
	// Set on each Play rather than in Init, since Pause takes it away. From here on the movie's
	// end removes the player.
	this->mMoviePlayer->SetObserver ( VEXOMoviePlayer::PLAYBACK_DID_FINISH, [ delegate ]() { delegate->VideoFinished (); });
	this->mPlayOrientation = VEXOUIPresenter::ORIENTATION_LANDSCAPE_RIGHT;

	VEXOUIPresenter& presenter = application->GetPresenter ();
	VEXOPlatformView& view = this->mMoviePlayer->GetView ();
	view.SetTransform ( VEXOAffineTransform::Rotation ( VEXOAffineTransform::QUARTER_TURN ));
	// The turned view is given the window's own bounds. With no visible key window it gets a
	// default Rect, and it is not added to a window below.
	view.SetFrame ( presenter.IsKeyWindowVisible () ? presenter.GetKeyWindowBounds () : VEXOUIPresenter::Rect ());

	// With the status bar hidden the app's orientation is left alone. RemovePlayer makes the same
	// test before restoring it, so a change to one belongs in the other.
	if ( !application->IsStatusBarHidden ()) {
		presenter.SetOrientation ( this->mPlayOrientation );
	}
	if ( presenter.IsKeyWindowVisible ()) {
		presenter.AddSubview ( view );
	}

	// Covers both orders of events. If the movie is still preparing, autoplay starts it once it is
	// ready; if it was ready before this call, that moment has passed and Play must start it here.
	this->mMoviePlayer->GetSettings ().mShouldAutoplay = true;
	if ( this->mMoviePlayer->IsPreparedToPlay ()) {
		this->mMoviePlayer->Play ();
	}
}

//----------------------------------------------------------------//
void VEXOMoviePlayerIOS::RegisterLogMessages () {

	VEXOLogMgr* logMgr = AffirmGlobal < VEXOLogMgr >();
	if ( logMgr ) {
		// The placeholders must match the arguments given to VEXOLog: one string for the refused
		// scheme, and the movie then the reason for the other two.
		logMgr->RegisterLogMessage ( VEXOMoviePlayerIOS_SchemeRefused_S, VEXOLogMgr::LOG_WARNING, "the movie '%s' was not opened: movies play from files and http and https URLs" );
		logMgr->RegisterLogMessage ( VEXOMoviePlayerIOS_CannotPlay_SS, VEXOLogMgr::LOG_ERROR, "the movie '%s' cannot play: %s" );
		logMgr->RegisterLogMessage ( VEXOMoviePlayerIOS_NoPicture_SS, VEXOLogMgr::LOG_WARNING, "the movie '%s' plays without its picture: %s" );
	}
}

//----------------------------------------------------------------//
// Called by the player's own notification too: the player goes last, and
// nothing of it is touched after.
void VEXOMoviePlayerIOS::RemovePlayer () {

	// Init, Stop, a finished movie and a failure can each lead here, so a call with no player left
	// does nothing, and the orientation is restored once for each player.
	if ( !this->mMoviePlayer ) return;

	// The view is reached through the player, so it leaves the window while the player still
	// exists.
	this->mMoviePlayer->GetView ().RemoveFromSuperview ();
	// The observers go before the player does, so that none of its notifications calls the
	// delegate about a player that has been removed.
	this->mMoviePlayer->RemoveObserver ( VEXOMoviePlayer::PREPARED_TO_PLAY_DID_CHANGE );
	this->mMoviePlayer->RemoveObserver ( VEXOMoviePlayer::PLAYBACK_DID_FINISH );
	this->mMoviePlayer->SetFailureObserver ( nullptr );
	this->mMoviePlayer->SetPictureFailureObserver ( nullptr );

	VEXOApplication* application = VEXOApplication::Shared ();
	if ( application && !application->IsStatusBarHidden ()) {
		application->GetPresenter ().SetOrientation ( this->mSavedOrientation );
	}
	this->mMoviePlayer.reset ();
}

//----------------------------------------------------------------//
void VEXOMoviePlayerIOS::Stop () {

	if ( !this->mMoviePlayer ) return;
	// Stopped while the player is still there; RemovePlayer then destroys it, and a script must
	// call init before it can play again.
	this->mMoviePlayer->Stop ();
	this->RemovePlayer ();
}

//----------------------------------------------------------------//
VEXOMoviePlayerIOS::VEXOMoviePlayerIOS () :
	mPlaybackDelegate ( new PlaybackDelegate ( *this )) {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
// The player goes with the bridge, its view leaving the key window.
VEXOMoviePlayerIOS::~VEXOMoviePlayerIOS () {
}
