/*
 * Checks that device time counts from the process start and that a replacement clock can be
 * installed and removed.
 */
#include "foundation/TQDeviceTime.h"

#include <gtest/gtest.h>

static double sFakeTime = 0.0;
static double FakeClock () { return sFakeTime; }

TEST ( TQDeviceTime, CountsFromProcessStartAndTakesAnInstalledClock ) {
	double first = TQGetDeviceTime ();
	double second = TQGetDeviceTime ();
	EXPECT_GE ( first, 0.0 );
	EXPECT_LT ( first, 3600.0 );	// counts from process start, not from boot
	EXPECT_GE ( second, first );

	TQSetDeviceClock ( FakeClock );
	sFakeTime = 12.5;
	EXPECT_EQ ( TQGetDeviceTime (), 12.5 );
	// Null brings back the built-in clock, whose time must not have jumped backwards.
	TQSetDeviceClock ( nullptr );
	EXPECT_GE ( TQGetDeviceTime (), second );
}
