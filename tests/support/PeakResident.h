// The process's resident high-water mark, for tests and benchmarks that
// bound or measure what a transfer keeps in memory.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

// In MB, from /proc/self/status.
inline double PeakResidentMb () {

	FILE* status = fopen ( "/proc/self/status", "r" );
	if ( !status ) return 0.0;
	char line [ 256 ];
	double peak = 0.0;
	while ( fgets ( line, sizeof ( line ), status )) {
		if ( strncmp ( line, "VmHWM:", 6 ) == 0 ) peak = strtod ( line + 6, nullptr ) / 1024.0;
	}
	fclose ( status );
	return peak;
}

// Writing 5 to clear_refs starts the mark again from what is resident now.
inline void ResetPeakResident () {

	FILE* refs = fopen ( "/proc/self/clear_refs", "w" );
	if ( !refs ) return;
	fputs ( "5", refs );
	fclose ( refs );
}
