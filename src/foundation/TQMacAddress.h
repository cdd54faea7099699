// The device's network hardware address, used as a stable device identity.
#pragma once

#include "foundation/STLString.h"

// 12 upper-case hex digits without separators: the address of "en0" where it
// exists, else of the first interface that is not the loopback; all zeros
// when there is none.
STLString TQGetMACAddress ();
