// Device time over CLOCK_MONOTONIC.
#include "foundation/TQDeviceTime.h"

#include <ctime>

static double MonotonicSeconds () {
	timespec now;
	if ( clock_gettime ( CLOCK_MONOTONIC, &now ) != 0 ) return 0.0;
	return ( double )now.tv_sec + ( double )now.tv_nsec * 1e-9;
}

// Taken during static initialisation, so time counts from just before main.
static const double sProcessStart = MonotonicSeconds ();
static TQDeviceClock sClock = nullptr;

double TQGetDeviceTime () {
	// An installed clock's value is returned as it is, without subtracting the process start.
	if ( sClock ) return sClock ();
	return MonotonicSeconds () - sProcessStart;
}

void TQSetDeviceClock ( TQDeviceClock clock ) {
	sClock = clock;
}
