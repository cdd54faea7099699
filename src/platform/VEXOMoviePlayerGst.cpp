// VEXOMoviePlayerGst: the pipeline's life from preroll to its release, the
// bus on the run loop, and the picture's child window.
#include "platform/VEXOMoviePlayerGst.h"

#include <gst/gst.h>
#include <gst/video/videooverlay.h>
#include <X11/Xlib.h>

#include <climits>
#include <cstdio>
#include <unistd.h>

namespace {

//----------------------------------------------------------------//
// GStreamer starts once for the process; false, with the reason, when it cannot.
bool StartGStreamer ( std::string& reason ) {

	static bool started = false;
	static std::string failure;
	if ( !started && failure.empty ()) {
		GError* error = nullptr;
		started = gst_init_check ( nullptr, nullptr, &error );
		if ( !started ) {
			failure = error ? error->message : "GStreamer cannot start";
			g_clear_error ( &error );
		}
	}
	reason = failure;
	return started;
}

//----------------------------------------------------------------//
// Takes its buffers at their time, so the movie lasts as long as it plays.
GstElement* MakeClockedSink () {

	GstElement* sink = gst_element_factory_make ( "fakesink", nullptr );
	if ( sink ) {
		g_object_set ( sink, "sync", TRUE, nullptr );
	}
	return sink;
}

//----------------------------------------------------------------//
bool IsPlayableScheme ( const std::string& scheme ) {

	return scheme == "file" || scheme == "http" || scheme == "https";
}

} // namespace

//----------------------------------------------------------------//
void VEXOMoviePlayerGst::Fail ( const std::string& reason ) {

	this->ReleasePipeline ();
	this->mState = FINISHED;
	this->mPrepared = false;
	this->NotifyFailure ( reason );
}

//----------------------------------------------------------------//
void VEXOMoviePlayerGst::FailLater ( const std::string& reason ) {

	this->mState = FINISHED;
	this->mRunLoop.Post ([ this, reason ]() { this->Fail ( reason ); }, 0.0, this );
}

//----------------------------------------------------------------//
// Preparing ends when the pipeline's preroll is done; the later ones (a
// pause after playing) are no news.
bool VEXOMoviePlayerGst::HandleMessage ( GstMessage* message ) {

	switch ( GST_MESSAGE_TYPE ( message )) {

		case GST_MESSAGE_ERROR: {
			GError* error = nullptr;
			gst_message_parse_error ( message, &error, nullptr );
			std::string reason = error ? error->message : "GStreamer failed";
			g_clear_error ( &error );
			this->Fail ( reason );
			return false;
		}

		case GST_MESSAGE_ASYNC_DONE:
			if (( this->mState != PREPARING ) || ( GST_MESSAGE_SRC ( message ) != GST_OBJECT ( this->mPipeline ))) break;
			this->mPrepared = true;
			if ( this->mPlayWhenPrepared || this->GetSettings ().mShouldAutoplay ) {
				this->mState = PLAYING;
				this->SetPipelineState ( GST_STATE_PLAYING );
			}
			else {
				this->mState = PREPARED;
			}
			this->Notify ( PREPARED_TO_PLAY_DID_CHANGE );
			return false;

		case GST_MESSAGE_EOS:
			this->mState = FINISHED;
			this->Notify ( PLAYBACK_DID_FINISH );
			return false;

		default:
			break;
	}
	return true;
}

//----------------------------------------------------------------//
// The picture is scaled into the whole window with black borders where its
// aspect differs (the sink only centres it).
GstElement* VEXOMoviePlayerGst::MakePictureSink () {

	unsigned long parent = this->mConfig.mGameWindow ? this->mConfig.mGameWindow () : 0;
	if ( !parent ) return nullptr;

	this->mDisplay = XOpenDisplay ( nullptr );
	XWindowAttributes attributes;
	if ( !this->mDisplay || !XGetWindowAttributes ( this->mDisplay, parent, &attributes ) || attributes.width <= 0 || attributes.height <= 0 ) return nullptr;

	GError* error = nullptr;
	GstElement* bin = gst_parse_bin_from_description ( "videoconvert ! videoscale add-borders=true ! capsfilter name=fit ! ximagesink name=picture handle-events=false", TRUE, &error );
	g_clear_error ( &error );
	if ( !bin ) return nullptr;

	GstElement* fit = gst_bin_get_by_name ( GST_BIN ( bin ), "fit" );
	GstCaps* caps = gst_caps_new_simple ( "video/x-raw", "width", G_TYPE_INT, attributes.width, "height", G_TYPE_INT, attributes.height, "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr );
	g_object_set ( fit, "caps", caps, nullptr );
	gst_caps_unref ( caps );
	gst_object_unref ( fit );

	// Made before the preroll, so the sink never opens a window of its own;
	// shown only once the movie plays.
	int screen = DefaultScreen ( this->mDisplay );
	this->mPictureWindow = XCreateSimpleWindow ( this->mDisplay, parent, 0, 0, ( unsigned int )attributes.width, ( unsigned int )attributes.height, 0, BlackPixel ( this->mDisplay, screen ), BlackPixel ( this->mDisplay, screen ));
	XSync ( this->mDisplay, False );

	GstElement* picture = gst_bin_get_by_name ( GST_BIN ( bin ), "picture" );
	gst_video_overlay_set_window_handle ( GST_VIDEO_OVERLAY ( picture ), this->mPictureWindow );
	this->mPictureSink = picture;
	gst_object_unref ( picture );
	return bin;
}

//----------------------------------------------------------------//
void VEXOMoviePlayerGst::Pause () {

	if ( this->mState == PLAYING ) {
		this->mState = PAUSED;
		this->SetPipelineState ( GST_STATE_PAUSED );
	}
	this->mPlayWhenPrepared = false;
}

//----------------------------------------------------------------//
void VEXOMoviePlayerGst::Play () {

	switch ( this->mState ) {
		case IDLE:
			this->mPlayWhenPrepared = true;
			this->PrepareToPlay ();
			break;
		case PREPARING:
			this->mPlayWhenPrepared = true;
			break;
		case PREPARED:
		case PAUSED:
			this->mState = PLAYING;
			this->SetPipelineState ( GST_STATE_PLAYING );
			break;
		default:
			return;
	}
	this->ShowPicture ();
}

//----------------------------------------------------------------//
void VEXOMoviePlayerGst::PrepareToPlay () {

	if ( this->mState != IDLE ) return;
	this->mState = PREPARING;

	std::string uri = this->ResolveURI ();
	std::string reason;
	if ( uri.empty ()) {
		this->FailLater ( "not a file, http or https URL" );
		return;
	}
	if ( !StartGStreamer ( reason )) {
		this->FailLater ( reason );
		return;
	}
	this->mPipeline = gst_element_factory_make ( "playbin", nullptr );
	if ( !this->mPipeline ) {
		this->FailLater ( "GStreamer has no playbin" );
		return;
	}
	gst_object_ref_sink ( this->mPipeline );

	GstElement* picture = this->MakePictureSink ();
	g_object_set ( this->mPipeline, "uri", uri.c_str (), "video-sink", picture ? picture : MakeClockedSink (), nullptr );
	if ( this->mConfig.mNullAudio ) {
		g_object_set ( this->mPipeline, "audio-sink", MakeClockedSink (), nullptr );
	}

	GstBus* bus = gst_element_get_bus ( this->mPipeline );
	GPollFD busFD;
	gst_bus_get_pollfd ( bus, &busFD );
	gst_object_unref ( bus );
	this->mBusSource = this->mRunLoop.AddSource ( busFD.fd, [ this ]() { this->ReadBus (); });

	// A host that never answers leaves the preroll waiting for ever.
	double timeout = this->mConfig.mPrepareTimeout;
	this->mRunLoop.Post ([ this, timeout ]() {
		if ( this->mState == PREPARING ) {
			char reason [ 64 ];
			snprintf ( reason, sizeof ( reason ), "not ready to play after %g seconds", timeout );
			this->Fail ( reason );
		}
	}, timeout, this );

	// A pipeline that cannot even start says why on the bus.
	this->SetPipelineState ( GST_STATE_PAUSED );
}

//----------------------------------------------------------------//
// Every message waiting, until one of them goes out to an observer, which
// may end the player: the rest wait for the next pass.
void VEXOMoviePlayerGst::ReadBus () {

	if ( !this->mPipeline ) return;
	GstBus* bus = gst_element_get_bus ( this->mPipeline );
	for ( bool more = true; more; ) {
		GstMessage* message = gst_bus_pop ( bus );
		if ( !message ) break;
		more = this->HandleMessage ( message );
		gst_message_unref ( message );
	}
	gst_object_unref ( bus );
}

//----------------------------------------------------------------//
// The sink lets go of the window when the pipeline stops, so the window
// goes after it.
void VEXOMoviePlayerGst::ReleasePipeline () {

	if ( this->mBusSource != VEXORunLoop::NO_ID ) {
		this->mRunLoop.Cancel ( this->mBusSource );
		this->mBusSource = VEXORunLoop::NO_ID;
	}
	if ( this->mPipeline ) {
		gst_element_set_state ( this->mPipeline, GST_STATE_NULL );
		gst_object_unref ( this->mPipeline );
		this->mPipeline = nullptr;
		this->mPictureSink = nullptr;
	}
	if ( this->mPictureWindow ) {
		XDestroyWindow ( this->mDisplay, this->mPictureWindow );
		this->mPictureWindow = 0;
	}
	if ( this->mDisplay ) {
		XCloseDisplay ( this->mDisplay );
		this->mDisplay = nullptr;
	}
}

//----------------------------------------------------------------//
// URLs of the schemes GStreamer reads stay as they are; anything else is a
// path, relative ones found in the working directory or else the bundle.
std::string VEXOMoviePlayerGst::ResolveURI () const {

	const std::string& url = this->GetContentURL ();
	if ( url.empty ()) return std::string ();

	gchar* scheme = g_uri_parse_scheme ( url.c_str ());
	if ( scheme ) {
		gchar* lower = g_ascii_strdown ( scheme, -1 );
		bool playable = IsPlayableScheme ( lower );
		g_free ( lower );
		g_free ( scheme );
		return playable ? url : std::string ();
	}

	gchar* unescaped = g_uri_unescape_string ( url.c_str (), nullptr );
	if ( !unescaped ) return std::string ();
	std::string path = unescaped;
	g_free ( unescaped );

	if ( path [ 0 ] != '/' ) {
		char folder [ PATH_MAX ];
		std::string inWorkingFolder = getcwd ( folder, sizeof ( folder )) ? std::string ( folder ) + "/" + path : path;
		std::string inBundle = this->mConfig.mBundlePath + "/" + path;
		bool useBundle = access ( inWorkingFolder.c_str (), F_OK ) != 0 && !this->mConfig.mBundlePath.empty () && access ( inBundle.c_str (), F_OK ) == 0;
		path = useBundle ? inBundle : inWorkingFolder;
	}
	gchar* uri = gst_filename_to_uri ( path.c_str (), nullptr );
	std::string result = uri ? uri : "";
	g_free ( uri );
	return result;
}

//----------------------------------------------------------------//
void VEXOMoviePlayerGst::SetPipelineState ( int state ) {

	if ( this->mPipeline ) {
		gst_element_set_state ( this->mPipeline, ( GstState )state );
	}
}

//----------------------------------------------------------------//
void VEXOMoviePlayerGst::ShowPicture () {

	if ( !this->mPictureWindow || !this->GetView ().GetSuperview ()) return;
	XMapRaised ( this->mDisplay, this->mPictureWindow );
	XSync ( this->mDisplay, False );
	if ( this->mPictureSink ) {
		gst_video_overlay_expose ( GST_VIDEO_OVERLAY ( this->mPictureSink ));
	}
}

//----------------------------------------------------------------//
// Stopped, the movie is done with: only a new player plays it again.
void VEXOMoviePlayerGst::Stop () {

	if ( this->mState == FINISHED ) return;
	this->ReleasePipeline ();
	this->mState = FINISHED;
	this->mPrepared = false;
	this->mPlayWhenPrepared = false;
}

//----------------------------------------------------------------//
VEXOMoviePlayerGst::VEXOMoviePlayerGst ( VEXORunLoop& runLoop, std::string contentURL, Config config ) :
	VEXOMoviePlayer ( std::move ( contentURL )),
	mRunLoop ( runLoop ),
	mConfig ( std::move ( config )) {
}

//----------------------------------------------------------------//
VEXOMoviePlayerGst::~VEXOMoviePlayerGst () {

	this->mRunLoop.CancelOwner ( this );
	this->ReleasePipeline ();
}
