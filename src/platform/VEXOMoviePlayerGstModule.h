// VEXOMoviePlayerGstModule: what the host knows of the movie module, the
// GStreamer player built as a module of its own: the module's file beside
// the program and its entry points: one makes a player, the other finishes the
// pipelines' work before the game's window goes. The host opens the module
// (VEXOPlatformModule) the first time a game makes a movie player.
#pragma once

#include "platform/VEXOMoviePlayerGst.h"

struct VEXOMoviePlayerGstModule {

	static constexpr const char* FILE_NAME	= "vexo-movie-gst.so";
	static constexpr const char* ENTRY		= "VEXOMoviePlayerGstMake";
	static constexpr const char* FINISH		= "VEXOMoviePlayerGstFinishWork";

	typedef VEXOMoviePlayer* Make ( VEXORunLoop& runLoop, const std::string& contentURL, const VEXOMoviePlayerGst::Config& config );
	// VEXOMoviePlayerGst::FinishWork.
	typedef bool Finish ( double seconds );
};

extern "C" VEXOMoviePlayerGstModule::Make VEXOMoviePlayerGstMake;
extern "C" VEXOMoviePlayerGstModule::Finish VEXOMoviePlayerGstFinishWork;
