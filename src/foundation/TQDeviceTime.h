// Device time: seconds since the process started, from a monotonic clock.
// Tests install a clock of their own to drive time by hand.
#pragma once

typedef double ( *TQDeviceClock )();

double	TQGetDeviceTime		();
// Null restores the monotonic clock.
void	TQSetDeviceClock	( TQDeviceClock clock );
