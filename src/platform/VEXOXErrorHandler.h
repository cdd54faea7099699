// VEXOXErrorHandler: Xlib's error handlers for the whole process. Xlib's
// own handler ends the process at the first error a request gets, on
// whichever thread and connection made it (a movie's picture sink asking
// after a window the game's end just destroyed): this one keeps each error
// for the host to log, and the process goes on. A connection to the X
// server that is lost cannot be used again: that ends the process at once
// with status 1 and a line on stderr, and never runs the exit handlers on
// one thread while the main thread runs them on another.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class VEXOXErrorHandler {
public:

	// The errors kept until they are taken; past that they are counted.
	static constexpr size_t MAX_KEPT = 16;

	// Once, before any X connection opens: SDL's own handler, installed as
	// its video starts, hands the errors it does not take on to this one.
	static void			Install				();
	// Any thread: the errors heard since the last call, a line each, and
	// how many more were heard past MAX_KEPT.
	static std::vector < std::string >	TakeErrors	( size_t& dropped );
};
