// VXHGfxImage: the start-up of the graphics layer's image part, which the
// device part's runs inside its own.
#pragma once

void	VXHGfxImageContextInit		();
