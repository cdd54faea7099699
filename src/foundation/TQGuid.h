// Random (version 4) UUIDs as text, from the system's random device.
#pragma once

#include "foundation/STLString.h"

// The 8-4-4-4-12 lower-case form, or the empty string when the random device
// could not be read.
STLString TQGenerateGUID ();
