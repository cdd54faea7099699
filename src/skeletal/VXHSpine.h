// VXHSpine: the host's entry point into skeletal animation: its Lua classes
// registered with the current context and the runtime's host hooks
// installed.
#pragma once

// After the physics start-up and before audio's.
void	VXHSpineContextInit		();
