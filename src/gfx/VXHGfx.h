// VXHGfx: the host's entry points into the graphics layer: setting it up in
// the current context (with the simulation layer it stands on), and, from
// its device part, the view's size and the GL context the device works in.
#pragma once

#include "gfx/device/VXHGfxDevice.h"

void	VXHGfxContextInit			();
