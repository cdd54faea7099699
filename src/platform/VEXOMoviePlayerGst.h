// VEXOMoviePlayerGst: the movie player over a GStreamer playbin. Preparing
// prerolls the pipeline to paused; the picture goes, fitted with its aspect
// kept, into a child window of the game's X window (so it sits over the
// game and moves with it), the sound to the default output. Without a
// window, or with VEXO_AUDIO_OUTPUT=null for the sound, they go to sinks
// that keep the clock, so a movie still takes its time and ends. A movie
// whose picture's decoder fails prepares again with its sound alone.
// GStreamer's start, the pipeline's making (its picture's window with it)
// and its state changes run on a thread of their own, in the order asked,
// and its release on another, so no call waits for them and a release that
// hangs holds no later movie; the bus is read on the run loop through its
// descriptor, and the pipeline made is handed over there: no other thread
// reaches the engine. The main thread shows and hides the picture's window
// with requests it sends without waiting for the X server's reply.
#pragma once

#include "platform/VEXOMoviePlayer.h"

#include <functional>
#include <memory>
#include <string>

typedef struct _GstMessage GstMessage;

class VEXOMoviePlayerGst : public VEXOMoviePlayer {
public:

	struct Config {
		// Relative paths are looked for in the working directory, then here.
		std::string		mBundlePath;
		// Null or 0: no window to show the picture in.
		std::function < unsigned long ()> mGameWindow;
		bool			mNullAudio = false;
		// Seconds a movie may take to prepare before it is given up.
		double			mPrepareTimeout = 10.0;
	};

	//----------------------------------------------------------------//
					VEXOMoviePlayerGst		( VEXORunLoop& runLoop, std::string contentURL, Config config );
					~VEXOMoviePlayerGst		() override;

	// Before the game's window goes, with every player gone: the pipelines'
	// making and state changes asked for so far are done, and every pipeline
	// let go of is released with its window, so none is left asking after
	// the game's window; false when that took longer than the seconds given.
	static bool		FinishWork				( double seconds );
	// The window the picture is drawn in; 0 until the movie is prepared to
	// be shown, and without a game window.
	unsigned long	GetPictureWindow		() const;
	bool			IsPlaying				() const { return this->mState == PLAYING; }
	bool			IsPreparedToPlay		() const override { return this->mPrepared; }
	void			Pause					() override;
	void			Play					() override;
	void			PrepareToPlay			() override;
	void			Stop					() override;

private:

	enum State {
		IDLE,
		PREPARING,
		PREPARED,		// paused, not yet played
		PLAYING,
		PAUSED,
		FINISHED,		// ended, stopped or failed
	};

	// The GStreamer objects of one movie, made and released on the pipeline
	// thread; the player's end or stop hands them back there.
	struct Pipeline;
	// What the pipeline thread reaches of the player: nothing once it is gone.
	struct Link;

	// The pipeline is made, and its bus is read from now on; or why it
	// could not be made.
	void			Adopt					( const std::string& reason );
	// Once prerolled: the picture's observer hears when none can be shown.
	void			CheckPicture			();
	// Posted, so that the observer never hears it inside the caller's call.
	void			FailLater				( const std::string& reason );
	// The pipeline and the window go; then the observer hears why.
	void			Fail					( const std::string& reason );
	// False when a notification went out: the player may be gone.
	bool			HandleMessage			( GstMessage* message );
	// The pipeline is made, and the main thread may reach what it holds.
	bool			IsHandedOver			() const;
	// A new pipeline for the URI, with its picture or without, made on the
	// pipeline thread and adopted on the run loop.
	void			MakePipeline			( const std::string& uri, bool withPicture );
	// The picture's observer hears why, and the sound plays alone.
	void			PlayWithoutPicture		( const std::string& reason );
	// The window goes on screen while the view is in the key window.
	void			ShowPicture				();
	void			ReadBus					();
	// Off the screen at once; the rest goes on the pipeline thread.
	void			ReleasePipeline			();
	// The playbin's URI for the content URL; empty, with the reason, when
	// it names nothing a movie plays from.
	std::string		ResolveURI				( std::string& reason ) const;
	void			SetPipelineState		( int state );
	// Once for the movie, whatever its pipelines hear after.
	void			TellPictureFailure		( const std::string& reason );

	VEXORunLoop&	mRunLoop;
	Config			mConfig;
	State			mState = IDLE;
	bool			mPrepared = false;
	bool			mPlayWhenPrepared = false;
	// Prerolled with a frame of its picture at the sink: only then is there
	// something for the picture's window to show.
	bool			mHasPicture = false;
	bool			mPictureFailureTold = false;
	std::shared_ptr < Pipeline >	mPipeline;
	std::shared_ptr < Link >		mLink;
	VEXORunLoop::ID	mBusSource = VEXORunLoop::NO_ID;
};
