// The process's resident high-water mark, for tests and benchmarks that
// bound or measure what a transfer keeps in memory, and the fields of
// /proc/self/status it is read from.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

// A field of /proc/self/status given in KB ("VmHWM:", "VmSize:"); 0 when
// there is none.
inline double ProcStatusKb ( const char* field ) {

	FILE* status = fopen ( "/proc/self/status", "r" );
	if ( !status ) return 0.0;
	char line [ 256 ];
	size_t length = strlen ( field );
	double value = 0.0;
	while ( fgets ( line, sizeof ( line ), status )) {
		if ( strncmp ( line, field, length ) == 0 ) value = strtod ( line + length, nullptr );
	}
	fclose ( status );
	return value;
}

// In MB.
inline double PeakResidentMb () {
	return ProcStatusKb ( "VmHWM:" ) / 1024.0;
}

// Writing 5 to clear_refs starts the mark again from what is resident now.
inline void ResetPeakResident () {

	FILE* refs = fopen ( "/proc/self/clear_refs", "w" );
	if ( !refs ) return;
	fputs ( "5", refs );
	fclose ( refs );
}
