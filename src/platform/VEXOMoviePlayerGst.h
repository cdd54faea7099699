// VEXOMoviePlayerGst: the movie player over a GStreamer playbin. Preparing
// prerolls the pipeline to paused; the picture goes, fitted with its aspect
// kept, into a child window of the game's X window (so it sits over the
// game and moves with it), the sound to the default output. Without a
// window, or with VEXO_AUDIO_OUTPUT=null for the sound, they go to sinks
// that keep the clock, so a movie still takes its time and ends. The bus
// is read on the run loop through its descriptor: no other thread reaches
// the engine.
#pragma once

#include "platform/VEXOMoviePlayer.h"

#include <functional>
#include <string>

typedef struct _GstElement GstElement;
typedef struct _GstMessage GstMessage;
typedef struct _XDisplay Display;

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

	// The window the picture is drawn in; 0 until the movie is prepared to
	// be shown, and without a game window.
	unsigned long	GetPictureWindow		() const { return this->mPictureWindow; }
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

	// Posted, so that the observer never hears it inside the caller's call.
	void			FailLater				( const std::string& reason );
	// The pipeline and the window go; then the observer hears why.
	void			Fail					( const std::string& reason );
	// False when a notification went out: the player may be gone.
	bool			HandleMessage			( GstMessage* message );
	// The sink that draws into a child of the game's window, or null
	// without one (the caller then takes a sink that keeps the clock).
	GstElement*		MakePictureSink			();
	// The window goes on screen while the view is in the key window.
	void			ShowPicture				();
	void			ReadBus					();
	void			ReleasePipeline			();
	// The playbin's URI for the content URL; empty when it names nothing.
	std::string		ResolveURI				() const;
	void			SetPipelineState		( int state );

	VEXORunLoop&	mRunLoop;
	Config			mConfig;
	State			mState = IDLE;
	bool			mPrepared = false;
	bool			mPlayWhenPrepared = false;
	GstElement*		mPipeline = nullptr;
	VEXORunLoop::ID	mBusSource = VEXORunLoop::NO_ID;
	GstElement*		mPictureSink = nullptr;		// in the pipeline; null without a window
	Display*		mDisplay = nullptr;
	unsigned long	mPictureWindow = 0;
};
