// VEXOMoviePlayer: a player of one movie from a URL, shown in a view of its
// own. It prepares the movie, plays, pauses and stops it, and tells one
// observer per notification when it has prepared the movie and when
// playback finished (the movie's end), and two more observers, with the
// reason, when the movie cannot play and when it plays without its picture
// (its sound goes on). The observers hear it on the main
// thread through the run loop, never inside the call that asked for it.
// The Linux player plays over GStreamer (VEXOMoviePlayerGst); the fake,
// for tests, prepares a movie a few run-loop passes after it is asked to,
// and ends one when told.
#pragma once

#include "platform/VEXOPlatformView.h"
#include "platform/VEXORunLoop.h"

#include <functional>
#include <string>

class VEXOMoviePlayer {
public:

	enum Notification {
		PREPARED_TO_PLAY_DID_CHANGE,
		PLAYBACK_DID_FINISH,
		TOTAL_NOTIFICATIONS,
	};

	enum {
		CONTROL_STYLE_NONE		= 0,
		CONTROL_STYLE_EMBEDDED	= 1,
	};

	enum {
		SCALING_MODE_NONE			= 0,
		SCALING_MODE_ASPECT_FIT		= 1,
	};

	struct Settings {
		bool		mShouldAutoplay = true;
		bool		mFullscreen = false;
		int			mControlStyle = CONTROL_STYLE_EMBEDDED;
		int			mScalingMode = SCALING_MODE_ASPECT_FIT;
		bool		mUseApplicationAudioSession = true;
	};

	typedef std::function < void ()> Observer;
	typedef std::function < void ( const std::string& reason )> FailureObserver;

	//----------------------------------------------------------------//
	virtual				~VEXOMoviePlayer	() = default;

	// Empty when the player was made without a URL.
	const std::string&	GetContentURL		() const { return this->mContentURL; }
	Settings&			GetSettings			() { return this->mSettings; }
	VEXOPlatformView&	GetView				() { return this->mView; }
	bool				HasObserver			( Notification notification ) const;
	virtual bool		IsPreparedToPlay	() const = 0;
	virtual void		Pause				() = 0;
	// Before the movie is prepared: prepares it, and plays once it is.
	virtual void		Play				() = 0;
	virtual void		PrepareToPlay		() = 0;
	void				RemoveObserver		( Notification notification );
	// Hears once why the movie cannot play; the player stays, playing nothing.
	void				SetFailureObserver	( FailureObserver observer ) { this->mFailureObserver = std::move ( observer ); }
	// Replaces the notification's observer.
	void				SetObserver			( Notification notification, Observer observer );
	// Hears once why the picture cannot be shown while the sound plays on.
	void				SetPictureFailureObserver	( FailureObserver observer ) { this->mPictureFailureObserver = std::move ( observer ); }
	virtual void		Stop				() = 0;

protected:
	explicit			VEXOMoviePlayer		( std::string contentURL );

	// Last in a task: the observer may destroy the player.
	void				Notify				( Notification notification );
	void				NotifyFailure		( const std::string& reason );
	void				NotifyPictureFailure	( const std::string& reason );

private:
	std::string			mContentURL;
	Settings			mSettings;
	VEXOPlatformView	mView { "movie" };
	Observer			mObservers [ TOTAL_NOTIFICATIONS ];
	FailureObserver		mFailureObserver;
	FailureObserver		mPictureFailureObserver;
};

//================================================================//
// VEXOMoviePlayerFake
//================================================================//
class VEXOMoviePlayerFake : public VEXOMoviePlayer {
public:

	enum State {
		IDLE,
		PREPARING,
		PREPARED,		// and not playing: ready, or stopped
		PLAYING,
		PAUSED,
		FINISHED,
	};

	// Run-loop passes from PrepareToPlay until the movie is prepared.
	static constexpr int PREPARE_PASSES = 3;

	//----------------------------------------------------------------//
					VEXOMoviePlayerFake		( VEXORunLoop& runLoop, std::string contentURL );
					~VEXOMoviePlayerFake	() override;

	// The movie ends, as if it played to its last frame; the observer of
	// PLAYBACK_DID_FINISH hears it in the next pass.
	void			Finish					();
	State			GetState				() const { return this->mState; }
	bool			IsPreparedToPlay		() const override { return this->mPrepared; }
	void			Pause					() override;
	void			Play					() override;
	void			PrepareToPlay			() override;
	void			Stop					() override;

private:
	void			PrepareAfter			( int passes );

	VEXORunLoop&	mRunLoop;
	State			mState = IDLE;
	bool			mPrepared = false;
	bool			mPlayWhenPrepared = false;
};
