// TQLog: console printing for the foundation library, which sits below the
// engine's log manager and so cannot use it.
#pragma once

#include <cstdio>

class TQLog {
public:
	static void Print		( const char* format, ... ) __attribute__ (( format ( printf, 1, 2 )));
	// Prints to the file, or to standard output when it is null.
	static void PrintFile	( FILE* file, const char* format, ... ) __attribute__ (( format ( printf, 2, 3 )));
};
