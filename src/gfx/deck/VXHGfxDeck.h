// VXHGfxDeck: the start-up of the graphics layer's deck part, with the
// device part it draws on.
#pragma once

void	VXHGfxDeckContextInit		();
