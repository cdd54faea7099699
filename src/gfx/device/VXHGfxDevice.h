// VXHGfxDevice: the start-up of the graphics layer's device part (with the
// simulation layer and the image part it stands on), which the deck and text
// parts run inside theirs, and the host's entry points into the device: the
// view's size and the GL context the device works in.
#pragma once

void	VXHGfxDeviceContextInit		();
void	VXHGfxDetectContext			();
void	VXHGfxSetViewSize			( int width, int height );
