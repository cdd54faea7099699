// VXHGfxText: the start-up of the graphics layer's text part, with the
// device part it draws on.
#pragma once

void	VXHGfxTextContextInit		();
