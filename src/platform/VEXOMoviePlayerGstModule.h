// VEXOMoviePlayerGstModule: what the host knows of the movie module, the
// GStreamer player built as a module of its own: the module's file beside
// the program and its one entry point, which makes a player. The host opens
// the module (VEXOPlatformModule) the first time a game makes a movie player.
#pragma once

#include "platform/VEXOMoviePlayerGst.h"

struct VEXOMoviePlayerGstModule {

	static constexpr const char* FILE_NAME	= "vexo-movie-gst.so";
	static constexpr const char* ENTRY		= "VEXOMoviePlayerGstMake";

	typedef VEXOMoviePlayer* Make ( VEXORunLoop& runLoop, const std::string& contentURL, const VEXOMoviePlayerGst::Config& config );
};

extern "C" VEXOMoviePlayerGstModule::Make VEXOMoviePlayerGstMake;
