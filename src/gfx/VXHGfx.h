// VXHGfx: the host's entry points into the graphics layer: setting it up in
// the current context (with the simulation layer it stands on), the view's
// size and the GL context the device works in.
#pragma once

void	VXHGfxContextInit			();
void	VXHGfxDetectContext			();
void	VXHGfxSetViewSize			( int width, int height );
