// TQLog: printf-style console output.
#include "foundation/TQLog.h"

#include <cstdarg>

// Both functions pass their arguments to vfprintf as a va_list; no line feed is added, so the
// format must carry it.
void TQLog::Print ( const char* format, ... ) {
	va_list args;
	va_start ( args, format );
	vfprintf ( stdout, format, args );
	va_end ( args );
}

void TQLog::PrintFile ( FILE* file, const char* format, ... ) {
	va_list args;
	va_start ( args, format );
	vfprintf ( file ? file : stdout, format, args );
	va_end ( args );
}
