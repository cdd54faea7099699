// VEXOMoviePlayerGst: the pipeline's life from preroll to its release, the
// thread its waiting calls run on, the bus on the run loop, the picture
// decoders' warnings, and the picture's child window.
#include "platform/VEXOMoviePlayerGst.h"

#include <gst/gst.h>
#include <gst/video/videooverlay.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cctype>
#include <climits>
#include <cstring>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

//================================================================//
// PipelineThread
//================================================================//
// Runs every call into GStreamer that may wait (its start, a pipeline's
// making, state changes and release: tens of milliseconds each, a playing
// pipeline's release half a second), one after the other in the order
// asked. At the process's end it finishes what it was given, so every
// movie's sound and window are closed, then stops.
class PipelineThread {
public:

	typedef std::function < void ()> Job;
	typedef std::chrono::steady_clock Clock;

	// Pipelines' making and state changes.
	static PipelineThread& Shared () {
		Releases ();
		static PipelineThread thread;
		return thread;
	}

	// Pipelines' release, apart, so that one that hangs as it stops holds
	// no later movie back. A pipeline is released once its last job is
	// done, which may be at the shared thread's end: this one, made first,
	// ends after it.
	static PipelineThread& Releases () {
		static PipelineThread thread;
		return thread;
	}

	// Any thread.
	void Run ( Job job ) {
		std::lock_guard < std::mutex > lock ( this->mMutex );
		this->mJobs.push_back ( std::move ( job ));
		this->mWake.notify_one ();
	}

	// Whether every job given before the call was done by the deadline.
	bool WaitForJobs ( Clock::time_point deadline ) {
		struct Mark {
			std::mutex				mMutex;
			std::condition_variable	mDone;
			bool					mReached = false;
		};
		std::shared_ptr < Mark > mark = std::make_shared < Mark >();
		this->Run ([ mark ]() {
			std::lock_guard < std::mutex > lock ( mark->mMutex );
			mark->mReached = true;
			mark->mDone.notify_all ();
		});
		std::unique_lock < std::mutex > lock ( mark->mMutex );
		return mark->mDone.wait_until ( lock, deadline, [ &mark ]() { return mark->mReached; });
	}

	// The process may end on this thread too (a library calling exit):
	// then there is nothing to wait for.
	~PipelineThread () {
		if ( this->mThread.get_id () == std::this_thread::get_id ()) {
			this->mThread.detach ();
			return;
		}
		{
			std::lock_guard < std::mutex > lock ( this->mMutex );
			this->mStopping = true;
			this->mWake.notify_one ();
		}
		this->mThread.join ();
	}

private:

	PipelineThread () : mThread ([ this ]() { this->Work (); }) {}

	// A job's captures go before the lock is taken again: letting go of a
	// pipeline asks for another job.
	void Work () {
		std::unique_lock < std::mutex > lock ( this->mMutex );
		for ( ;; ) {
			this->mWake.wait ( lock, [ this ]() { return this->mStopping || !this->mJobs.empty (); });
			if ( this->mJobs.empty ()) return;
			Job job = std::move ( this->mJobs.front ());
			this->mJobs.pop_front ();
			lock.unlock ();
			job ();
			job = nullptr;
			lock.lock ();
		}
	}

	std::mutex					mMutex;
	std::condition_variable		mWake;
	std::deque < Job >			mJobs;
	bool						mStopping = false;
	std::thread					mThread;		// last: starts once the rest is made
};

//----------------------------------------------------------------//
// Once a pipeline and its threads are gone. The host keeps every malloc
// arena's free memory for reuse (the software GL driver's large draws want
// it): the 16-18 MB a movie's H.264 decoder threads touch and free stayed
// resident in whichever arena served them, arena after arena as movies
// came and went. Given back after each release, they are touched anew by
// the next movie's decoder instead, off the main thread.
void GiveBackFreedMemory () {

#ifdef __GLIBC__
	malloc_trim ( 0 );
#endif
}

//----------------------------------------------------------------//
// A decoder of pictures, moving or still (a movie's JPEG frames).
bool IsPictureDecoder ( GstElementFactory* factory ) {

	const gchar* kind = factory ? gst_element_factory_get_metadata ( factory, GST_ELEMENT_METADATA_KLASS ) : nullptr;
	return kind && strstr ( kind, "Decoder" ) && ( strstr ( kind, "Video" ) || strstr ( kind, "Image" ));
}

//================================================================//
// DecoderWarnings
//================================================================//
// A picture decoder that cannot decode a frame drops it and says why in
// GStreamer's debug log alone, never on the bus: the last thing each
// pipeline's picture decoders said there, by the pipeline, from the
// streaming threads.
class DecoderWarnings {
public:

	// Never destroyed: GStreamer calls its log function for the rest of the
	// process, and a pipeline whose release still runs as the process ends
	// is forgotten after the program's statics are gone.
	static DecoderWarnings& Shared () {
		static DecoderWarnings* warnings = new DecoderWarnings;
		return *warnings;
	}

	// Once GStreamer has started. With no debug log asked for, warnings are
	// kept and nothing is printed.
	void Listen () {
		if ( !g_getenv ( "GST_DEBUG" )) {
			gst_debug_remove_log_function ( gst_debug_log_default );
			gst_debug_set_default_threshold ( GST_LEVEL_WARNING );
		}
		gst_debug_add_log_function ( Log, this, nullptr );
	}

	// Once the pipeline has stopped: nothing more comes from it.
	void Forget ( GstElement* pipeline ) {
		std::lock_guard < std::mutex > lock ( this->mMutex );
		this->mLast.erase ( pipeline );
	}

	std::string Last ( GstElement* pipeline ) {
		std::lock_guard < std::mutex > lock ( this->mMutex );
		auto found = this->mLast.find ( pipeline );
		return found == this->mLast.end () ? std::string () : found->second;
	}

private:

	// Picture decoders' warnings and errors, kept for their pipeline (the
	// outermost bin), their "error: " dropped.
	// A line of libav's own names no element, but says more than the
	// decoder's right after it on the same thread ("Picture size
	// 60000x60000 is invalid", then "Subclass refused caps"): it is kept
	// for the thread, and stands for the next picture decoder's line there
	// within LIBRARY_LINE_US (streaming threads serve movie after movie).
	static void Log ( GstDebugCategory* category, GstDebugLevel level, const gchar*, const gchar*, gint, GObject* object, GstDebugMessage* message, gpointer data ) {
		if ( level > GST_LEVEL_WARNING ) return;
		if ( !object ) {
			if ( category && strcmp ( gst_debug_category_get_name ( category ), "libav" ) == 0 ) {
				const gchar* text = gst_debug_message_get ( message );
				snprintf ( sLibraryLine, sizeof ( sLibraryLine ), "%s", text ? text : "" );
				sLibraryLineTime = g_get_monotonic_time ();
			}
			return;
		}
		if ( !GST_IS_ELEMENT ( object ) || !IsPictureDecoder ( gst_element_get_factory ( GST_ELEMENT ( object )))) return;
		GstObject* pipeline = gst_object_get_parent ( GST_OBJECT ( object ));
		if ( !pipeline ) return;
		while ( GstObject* parent = gst_object_get_parent ( pipeline )) {
			gst_object_unref ( pipeline );
			pipeline = parent;
		}
		const gchar* text = gst_debug_message_get ( message );
		bool libraryLine = sLibraryLine [ 0 ] && g_get_monotonic_time () - sLibraryLineTime < LIBRARY_LINE_US;
		std::string said = libraryLine ? sLibraryLine : text ? text : "";
		sLibraryLine [ 0 ] = 0;
		if ( said.compare ( 0, 7, "error: " ) == 0 ) said.erase ( 0, 7 );
		while ( !said.empty () && isspace (( unsigned char )said.back ())) said.pop_back ();
		DecoderWarnings* self = ( DecoderWarnings* )data;
		{
			std::lock_guard < std::mutex > lock ( self->mMutex );
			self->mLast [ pipeline ] = said.substr ( 0, MAX_TEXT );
		}
		gst_object_unref ( pipeline );
	}

	static const size_t MAX_TEXT = 200;
	static const gint64 LIBRARY_LINE_US = 100000;
	static thread_local char sLibraryLine [ MAX_TEXT + 1 ];
	static thread_local gint64 sLibraryLineTime;

	std::mutex							mMutex;
	std::map < const void*, std::string >	mLast;
};

thread_local char DecoderWarnings::sLibraryLine [ MAX_TEXT + 1 ];
thread_local gint64 DecoderWarnings::sLibraryLineTime = 0;

//----------------------------------------------------------------//
// The kind of picture no decoder was found for ("video/x-h264", with its
// size where the stream says it), from the decoding bin's message that a
// plug-in is missing; empty for any other message.
std::string MissingPictureDecoder ( GstMessage* message ) {

	const GstStructure* structure = gst_message_get_structure ( message );
	if ( !structure || !gst_structure_has_name ( structure, "missing-plugin" )) return std::string ();
	const gchar* type = gst_structure_get_string ( structure, "type" );
	GstCaps* caps = nullptr;
	if ( !type || strcmp ( type, "decoder" ) != 0 || !gst_structure_get ( structure, "detail", GST_TYPE_CAPS, &caps, nullptr ) || !caps ) return std::string ();

	std::string kind;
	const GstStructure* stream = gst_caps_get_size ( caps ) ? gst_caps_get_structure ( caps, 0 ) : nullptr;
	const gchar* media = stream ? gst_structure_get_name ( stream ) : nullptr;
	if ( media && ( g_str_has_prefix ( media, "video/" ) || g_str_has_prefix ( media, "image/" ))) {
		kind = media;
		gint width = 0;
		gint height = 0;
		if ( gst_structure_get_int ( stream, "width", &width ) && gst_structure_get_int ( stream, "height", &height )) {
			kind += ", " + std::to_string ( width ) + "x" + std::to_string ( height );
		}
	}
	gst_caps_unref ( caps );
	return kind;
}

//----------------------------------------------------------------//
// Pipeline thread: GStreamer starts once for the process; false, with the
// reason, when it cannot. The reason is never destroyed, as that thread may
// still make a pipeline while the process ends.
bool StartGStreamer ( std::string& reason ) {

	static bool started = false;
	static std::string* failure = new std::string;
	if ( !started && failure->empty ()) {
		GError* error = nullptr;
		started = gst_init_check ( nullptr, nullptr, &error );
		if ( started ) {
			DecoderWarnings::Shared ().Listen ();
		}
		else {
			*failure = error ? error->message : "GStreamer cannot start";
			g_clear_error ( &error );
		}
	}
	reason = *failure;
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

//----------------------------------------------------------------//
// A decoding bin's choice of the next element for a stream: a stream of
// pictures is left as it is (the bins' "expose" answer, 1), every other
// tried (0).
int SkipPictureDecoders ( GstElement*, GstPad*, GstCaps*, GstElementFactory* factory, gpointer ) {

	return IsPictureDecoder ( factory ) ? 1 : 0;
}

//----------------------------------------------------------------//
// The playbin makes its decoding bins as the movie's streams are found.
void OnDecodingBinAdded ( GstBin*, GstBin*, GstElement* element, gpointer ) {

	if ( g_signal_lookup ( "autoplug-select", G_OBJECT_TYPE ( element ))) {
		g_signal_connect ( element, "autoplug-select", G_CALLBACK ( SkipPictureDecoders ), nullptr );
	}
}

} // namespace

//================================================================//
// VEXOMoviePlayerGst::Pipeline
//================================================================//
// The picture's window is made on the pipeline thread over an X connection
// of the pipeline's own, and the main thread only sends it requests (shown,
// hidden) without waiting for a reply: XCB rather than Xlib, because its
// errors come back as events nobody waits for instead of going to the
// process's error handler, so a game window already gone ends nothing.
struct VEXOMoviePlayerGst::Pipeline {

	// Made on the main thread.
	std::string		mURI;
	bool			mWithPicture = true;	// false: the sound alone
	unsigned long	mGameWindow = 0;		// 0: no window to show the picture in
	// Made on the pipeline thread; the main thread reads them once the
	// pipeline is handed over to it.
	xcb_connection_t*	mConnection = nullptr;
	xcb_window_t	mRoot = 0;
	xcb_window_t	mPictureWindow = 0;		// 0 without a game window
	GstElement*		mPlaybin = nullptr;
	GstElement*		mPictureSink = nullptr;		// in the playbin; null without a window
	int				mBusFD = -1;

	//----------------------------------------------------------------//
	// The sink lets go of the window when the pipeline stops, so the window
	// goes after it, with the connection that made it.
	~Pipeline () {

		GstElement* playbin = this->mPlaybin;
		xcb_connection_t* connection = this->mConnection;
		if ( !playbin && !connection ) return;

		PipelineThread::Releases ().Run ([ playbin, connection ]() {
			if ( playbin ) {
				gst_element_set_state ( playbin, GST_STATE_NULL );
				DecoderWarnings::Shared ().Forget ( playbin );
				gst_object_unref ( playbin );
			}
			if ( connection ) {
				xcb_disconnect ( connection );
			}
			GiveBackFreedMemory ();
		});
	}

	//----------------------------------------------------------------//
	// Main thread. Under the root, not the game's window, the window waiting
	// for its release outlives the game's closing.
	void Hide () {

		if ( !this->mPictureWindow ) return;
		xcb_unmap_window ( this->mConnection, this->mPictureWindow );
		xcb_reparent_window ( this->mConnection, this->mPictureWindow, this->mRoot, 0, 0 );
		this->Flush ();
	}

	//----------------------------------------------------------------//
	// Main thread: the requests go out, and the errors that came back for
	// earlier ones (a game window closed first) are dropped.
	void Flush () {

		xcb_flush ( this->mConnection );
		while ( xcb_generic_event_t* event = xcb_poll_for_event ( this->mConnection )) {
			free ( event );
		}
	}

	//----------------------------------------------------------------//
	// Pipeline thread: starts GStreamer the first time, makes the playbin
	// and prerolls it; the reason when it cannot.
	void Make ( bool nullAudio, std::string& reason ) {

		if ( !StartGStreamer ( reason )) return;
		this->mPlaybin = gst_element_factory_make ( "playbin", nullptr );
		if ( !this->mPlaybin ) {
			reason = "GStreamer has no playbin";
			return;
		}
		gst_object_ref_sink ( this->mPlaybin );

		GstElement* picture = this->MakePictureSink ();
		g_object_set ( this->mPlaybin, "uri", this->mURI.c_str (), "video-sink", picture ? picture : MakeClockedSink (), nullptr );
		// The playbin's own flags. Its volume of its own is never asked
		// for (the player has none), and GStreamer's sink loses the element
		// it makes for it, one a movie, wherever the sound's sink has no
		// volume of its own.
		const guint VIDEO = 1 << 0;
		const guint TEXT = 1 << 2;
		const guint SOFT_VOLUME = 1 << 4;
		guint cleared = SOFT_VOLUME;
		if ( !this->mWithPicture ) {
			// Not shown, and not decoded either: a decoder that fails on
			// the picture would hold the sound back.
			cleared |= VIDEO | TEXT;
			g_signal_connect ( this->mPlaybin, "deep-element-added", G_CALLBACK ( OnDecodingBinAdded ), nullptr );
		}
		guint flags = 0;
		g_object_get ( this->mPlaybin, "flags", &flags, nullptr );
		g_object_set ( this->mPlaybin, "flags", flags & ~cleared, nullptr );
		if ( nullAudio ) {
			g_object_set ( this->mPlaybin, "audio-sink", MakeClockedSink (), nullptr );
		}

		GstBus* bus = gst_element_get_bus ( this->mPlaybin );
		GPollFD busFD;
		gst_bus_get_pollfd ( bus, &busFD );
		gst_object_unref ( bus );
		this->mBusFD = busFD.fd;

		// A pipeline that cannot even start says why on the bus.
		gst_element_set_state ( this->mPlaybin, GST_STATE_PAUSED );
	}

	//----------------------------------------------------------------//
	// Pipeline thread. The picture is scaled into the whole window with
	// black borders where its aspect differs (the sink only centres it);
	// null without a window.
	GstElement* MakePictureSink () {

		int width = 0;
		int height = 0;
		if ( !this->MakeWindow ( width, height )) return nullptr;

		GError* error = nullptr;
		GstElement* bin = gst_parse_bin_from_description ( "videoconvert ! videoscale add-borders=true ! capsfilter name=fit ! ximagesink name=picture handle-events=false", TRUE, &error );
		g_clear_error ( &error );
		if ( !bin ) return nullptr;

		GstElement* fit = gst_bin_get_by_name ( GST_BIN ( bin ), "fit" );
		GstCaps* caps = gst_caps_new_simple ( "video/x-raw", "width", G_TYPE_INT, width, "height", G_TYPE_INT, height, "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr );
		g_object_set ( fit, "caps", caps, nullptr );
		gst_caps_unref ( caps );
		gst_object_unref ( fit );

		GstElement* picture = gst_bin_get_by_name ( GST_BIN ( bin ), "picture" );
		gst_video_overlay_set_window_handle ( GST_VIDEO_OVERLAY ( picture ), this->mPictureWindow );
		this->mPictureSink = picture;
		gst_object_unref ( picture );
		return bin;
	}

	//----------------------------------------------------------------//
	// Pipeline thread: the window the picture goes in, a child of the
	// game's as large as it, made before the preroll so that the sink never
	// opens one of its own, and known to the server before the sink, over
	// a connection of its own, asks for it; shown only once the movie plays.
	// False when there is no game window (or it closed meanwhile).
	bool MakeWindow ( int& width, int& height ) {

		if ( !this->mWithPicture || !this->mGameWindow ) return false;
		int screenNumber = 0;
		this->mConnection = xcb_connect ( nullptr, &screenNumber );
		if ( xcb_connection_has_error ( this->mConnection )) return false;

		xcb_screen_iterator_t screens = xcb_setup_roots_iterator ( xcb_get_setup ( this->mConnection ));
		for ( int i = 0; i < screenNumber && screens.rem; ++i ) {
			xcb_screen_next ( &screens );
		}
		if ( !screens.rem ) return false;
		const xcb_screen_t* screen = screens.data;

		xcb_window_t parent = ( xcb_window_t )this->mGameWindow;
		xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply ( this->mConnection, xcb_get_geometry ( this->mConnection, parent ), nullptr );
		width = geometry ? geometry->width : 0;
		height = geometry ? geometry->height : 0;
		free ( geometry );
		if ( width <= 0 || height <= 0 ) return false;

		xcb_window_t window = xcb_generate_id ( this->mConnection );
		const uint32_t values [] = { screen->black_pixel, screen->black_pixel };
		xcb_void_cookie_t made = xcb_create_window_checked ( this->mConnection, XCB_COPY_FROM_PARENT, window, parent, 0, 0, ( uint16_t )width, ( uint16_t )height, 0,
			XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL, values );
		xcb_generic_error_t* error = xcb_request_check ( this->mConnection, made );
		if ( error ) {
			free ( error );
			return false;
		}
		this->mRoot = screen->root;
		this->mPictureWindow = window;
		return true;
	}

	//----------------------------------------------------------------//
	// Main thread, once the sink has the window: on screen over the game.
	void Show () {

		const uint32_t above [] = { XCB_STACK_MODE_ABOVE };
		xcb_configure_window ( this->mConnection, this->mPictureWindow, XCB_CONFIG_WINDOW_STACK_MODE, above );
		xcb_map_window ( this->mConnection, this->mPictureWindow );
		this->Flush ();
	}
};

//================================================================//
// VEXOMoviePlayerGst::Link
//================================================================//
struct VEXOMoviePlayerGst::Link {

	std::mutex				mMutex;
	VEXOMoviePlayerGst*		mPlayer;

	explicit Link ( VEXOMoviePlayerGst* player ) : mPlayer ( player ) {}

	// Main thread, as the player goes: nothing more is posted for it.
	void Cut () {
		std::lock_guard < std::mutex > lock ( this->mMutex );
		this->mPlayer = nullptr;
	}

	// Any thread.
	bool IsCut () {
		std::lock_guard < std::mutex > lock ( this->mMutex );
		return !this->mPlayer;
	}

	// Any thread: the task runs for the player on its run loop, unless the
	// player is gone by then.
	void Post ( std::function < void ( VEXOMoviePlayerGst& )> task ) {
		std::lock_guard < std::mutex > lock ( this->mMutex );
		VEXOMoviePlayerGst* player = this->mPlayer;
		if ( player ) {
			player->mRunLoop.Post ([ player, task ]() { task ( *player ); }, 0.0, player );
		}
	}
};

//================================================================//
// VEXOMoviePlayerGst
//================================================================//

//----------------------------------------------------------------//
// Stopped or given up meanwhile, the player has let the pipeline go.
void VEXOMoviePlayerGst::Adopt ( const std::string& reason ) {

	if ( this->mState != PREPARING ) return;
	if ( !reason.empty ()) {
		this->Fail ( reason );
		return;
	}
	this->mBusSource = this->mRunLoop.AddSource ( this->mPipeline->mBusFD, [ this ]() { this->ReadBus (); });
}

//----------------------------------------------------------------//
// Prerolled, every stream has its first buffer at its sink, or its end: a
// movie with a picture and no frame of it there plays its sound over
// nothing (a decoder that cannot read the picture drops it quietly), and
// its window, which would stay black, is never shown.
void VEXOMoviePlayerGst::CheckPicture () {

	if ( !this->mPipeline->mWithPicture ) return;
	gint pictures = 0;
	GstSample* sample = nullptr;
	g_object_get ( this->mPipeline->mPlaybin, "n-video", &pictures, "sample", &sample, nullptr );
	this->mHasPicture = sample != nullptr;
	if ( sample ) {
		gst_sample_unref ( sample );
	}
	else if ( pictures > 0 ) {
		std::string said = DecoderWarnings::Shared ().Last ( this->mPipeline->mPlaybin );
		this->TellPictureFailure ( "no frame of its picture could be decoded" + ( said.empty () ? "" : ": " + said ));
	}
}

//----------------------------------------------------------------//
// The releases come last: the other thread's jobs let go of pipelines.
bool VEXOMoviePlayerGst::FinishWork ( double seconds ) {

	PipelineThread::Clock::time_point deadline = PipelineThread::Clock::now () + std::chrono::duration_cast < PipelineThread::Clock::duration >( std::chrono::duration < double >( seconds ));
	bool made = PipelineThread::Shared ().WaitForJobs ( deadline );
	return PipelineThread::Releases ().WaitForJobs ( deadline ) && made;
}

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
			// A web source's error is the last response's reason phrase
			// alone: after redirects that never end, "Found".
			const GstStructure* details = nullptr;
			gst_message_parse_error_details ( message, &details );
			guint status = 0;
			if ( details && gst_structure_get_uint ( details, "http-status-code", &status ) && status >= 300 && status < 400 ) {
				reason = "the server's redirects led to no movie (HTTP " + std::to_string ( status ) + " " + reason + ")";
			}
			// A picture decoder fails once it has read its stream to the
			// end with no frame it could decode.
			GstObject* source = GST_MESSAGE_SRC ( message );
			GstElementFactory* factory = GST_IS_ELEMENT ( source ) ? gst_element_get_factory ( GST_ELEMENT ( source )) : nullptr;
			if (( this->mState == PREPARING ) && this->mPipeline->mWithPicture && IsPictureDecoder ( factory )) {
				this->PlayWithoutPicture ( "its decoder failed: " + reason );
			}
			else {
				this->Fail ( reason );
			}
			return false;
		}

		case GST_MESSAGE_ASYNC_DONE:
			if (( this->mState != PREPARING ) || ( GST_MESSAGE_SRC ( message ) != GST_OBJECT ( this->mPipeline->mPlaybin ))) break;
			this->mPrepared = true;
			this->CheckPicture ();
			// A play asked for before now shows the picture as it starts.
			if ( this->mPlayWhenPrepared || this->GetSettings ().mShouldAutoplay ) {
				this->mState = PLAYING;
				this->SetPipelineState ( GST_STATE_PLAYING );
				this->ShowPicture ();
			}
			else {
				this->mState = PREPARED;
			}
			this->Notify ( PREPARED_TO_PLAY_DID_CHANGE );
			return false;

		// The picture's stream is left out, and the sound plays on; told
		// here, before the preroll's end, as a decoder's failure is.
		case GST_MESSAGE_ELEMENT: {
			std::string kind = this->mPipeline->mWithPicture && !this->mPictureFailureTold ? MissingPictureDecoder ( message ) : std::string ();
			if ( kind.empty ()) break;
			std::string said = DecoderWarnings::Shared ().Last ( this->mPipeline->mPlaybin );
			this->mPictureFailureTold = true;
			this->NotifyPictureFailure ( "no decoder takes its picture (" + kind + ")" + ( said.empty () ? "" : ": " + said ));
			return false;
		}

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
unsigned long VEXOMoviePlayerGst::GetPictureWindow () const {

	return this->IsHandedOver () ? this->mPipeline->mPictureWindow : 0;
}

//----------------------------------------------------------------//
// Until then the pipeline thread may still be making what it holds.
bool VEXOMoviePlayerGst::IsHandedOver () const {

	return this->mPipeline && ( this->mBusSource != VEXORunLoop::NO_ID );
}

//----------------------------------------------------------------//
void VEXOMoviePlayerGst::MakePipeline ( const std::string& uri, bool withPicture ) {

	std::shared_ptr < Pipeline > pipeline ( new Pipeline );
	pipeline->mURI = uri;
	pipeline->mWithPicture = withPicture;
	pipeline->mGameWindow = this->mConfig.mGameWindow ? this->mConfig.mGameWindow () : 0;
	this->mPipeline = pipeline;
	bool nullAudio = this->mConfig.mNullAudio;
	std::shared_ptr < Link > link = this->mLink;
	PipelineThread::Shared ().Run ([ pipeline, nullAudio, link ]() {
		// Gone by now (and so at the process's end), it needs no pipeline.
		if ( link->IsCut ()) return;
		std::string failure;
		pipeline->Make ( nullAudio, failure );
		link->Post ([ failure ]( VEXOMoviePlayerGst& player ) { player.Adopt ( failure ); });
	});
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
// The movie prepares again from its start with its sound alone; a play
// asked for still plays once it is prepared.
void VEXOMoviePlayerGst::PlayWithoutPicture ( const std::string& reason ) {

	std::string uri = this->mPipeline->mURI;
	this->ReleasePipeline ();
	this->MakePipeline ( uri, false );
	this->TellPictureFailure ( reason );
}

//----------------------------------------------------------------//
void VEXOMoviePlayerGst::PrepareToPlay () {

	if ( this->mState != IDLE ) return;
	this->mState = PREPARING;

	std::string reason;
	std::string uri = this->ResolveURI ( reason );
	if ( uri.empty ()) {
		this->FailLater ( reason );
		return;
	}

	this->MakePipeline ( uri, true );

	// A host that never answers leaves the preroll waiting for ever.
	double timeout = this->mConfig.mPrepareTimeout;
	this->mRunLoop.Post ([ this, timeout ]() {
		if ( this->mState == PREPARING ) {
			char text [ 64 ];
			snprintf ( text, sizeof ( text ), "not ready to play after %g seconds", timeout );
			this->Fail ( text );
		}
	}, timeout, this );
}

//----------------------------------------------------------------//
// Every message waiting, until one of them goes out to an observer, which
// may end the player: the rest wait for the next pass.
void VEXOMoviePlayerGst::ReadBus () {

	if ( !this->mPipeline ) return;
	GstBus* bus = gst_element_get_bus ( this->mPipeline->mPlaybin );
	for ( bool more = true; more; ) {
		GstMessage* message = gst_bus_pop ( bus );
		if ( !message ) break;
		more = this->HandleMessage ( message );
		gst_message_unref ( message );
	}
	gst_object_unref ( bus );
}

//----------------------------------------------------------------//
void VEXOMoviePlayerGst::ReleasePipeline () {

	if ( this->IsHandedOver ()) {
		this->mPipeline->Hide ();
	}
	if ( this->mBusSource != VEXORunLoop::NO_ID ) {
		this->mRunLoop.Cancel ( this->mBusSource );
		this->mBusSource = VEXORunLoop::NO_ID;
	}
	this->mPipeline.reset ();
}

//----------------------------------------------------------------//
// URLs of the schemes GStreamer reads stay as they are, those of the web
// only with a host; anything else is a path, relative ones found in the
// working directory or else the bundle.
std::string VEXOMoviePlayerGst::ResolveURI ( std::string& reason ) const {

	reason = "not a file, http or https URL";
	const std::string& url = this->GetContentURL ();
	if ( url.empty ()) return std::string ();

	const char* scheme = g_uri_peek_scheme ( url.c_str ());
	if ( scheme ) {
		bool playable = IsPlayableScheme ( scheme );
		bool web = playable && strcmp ( scheme, "file" ) != 0;
		if ( !playable ) return std::string ();
		if ( web ) {
			GUri* parsed = g_uri_parse ( url.c_str (), G_URI_FLAGS_NONE, nullptr );
			if ( !parsed ) {
				reason = "not a valid URL";
				return std::string ();
			}
			const char* host = g_uri_get_host ( parsed );
			bool named = host && *host;
			g_uri_unref ( parsed );
			if ( !named ) {
				reason = "the URL names no host";
				return std::string ();
			}
		}
		return url;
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

	std::shared_ptr < Pipeline > pipeline = this->mPipeline;
	if ( pipeline ) {
		PipelineThread::Shared ().Run ([ pipeline, state ]() { gst_element_set_state ( pipeline->mPlaybin, ( GstState )state ); });
	}
}

//----------------------------------------------------------------//
// Posted, so that the observer never hears it inside the caller's call.
void VEXOMoviePlayerGst::TellPictureFailure ( const std::string& reason ) {

	if ( this->mPictureFailureTold ) return;
	this->mPictureFailureTold = true;
	this->mRunLoop.Post ([ this, reason ]() { this->NotifyPictureFailure ( reason ); }, 0.0, this );
}

//----------------------------------------------------------------//
// Before the preroll the window is the pipeline thread's, and its picture
// unknown: a play asked for then shows it once the movie is prepared with
// a frame to draw. The sink draws its last frame again on the pipeline
// thread, as it waits for the X server.
void VEXOMoviePlayerGst::ShowPicture () {

	std::shared_ptr < Pipeline > pipeline = this->mPipeline;
	if ( !this->IsHandedOver () || !pipeline->mPictureSink || !this->mHasPicture || !this->GetView ().GetSuperview ()) return;
	pipeline->Show ();
	PipelineThread::Shared ().Run ([ pipeline ]() { gst_video_overlay_expose ( GST_VIDEO_OVERLAY ( pipeline->mPictureSink )); });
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
	mConfig ( std::move ( config )),
	mLink ( new Link ( this )) {
}

//----------------------------------------------------------------//
VEXOMoviePlayerGst::~VEXOMoviePlayerGst () {

	this->mLink->Cut ();
	this->mRunLoop.CancelOwner ( this );
	this->ReleasePipeline ();
}
