// TestMovies: the test movies, made once per test program by GStreamer's
// own tools (support/make-movies.sh) in a scratch folder, and the real
// clock they play by.
#pragma once

#include "foundation/ScratchDir.h"

#include <chrono>
#include <cstdlib>
#include <string>

class TestMovies {
public:
	// Null when gst-launch-1.0 could not make them.
	static const ScratchDir* Folder () {
		static ScratchDir folder;
		static bool made = system (( std::string ( VEXO_MAKE_MOVIES ) + " " + folder.Path () + " >/dev/null 2>&1" ).c_str ()) == 0;
		return made ? &folder : nullptr;
	}

	// Seconds on the monotonic clock.
	static double Now () {
		return std::chrono::duration < double >( std::chrono::steady_clock::now ().time_since_epoch ()).count ();
	}
};
