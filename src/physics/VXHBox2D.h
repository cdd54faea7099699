// VXHBox2D: the host's entry points into the physics layer: registering the
// physics classes with the current context, and the layer's finalize.
#pragma once

// After the Lua extension modules, ahead of skeletal animation and audio.
void	VXHBox2DContextInit		();
// Destroys nothing: worlds go with their Lua objects or with the context.
void	VXHBox2DFinalize		();
