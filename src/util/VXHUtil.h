// VXHUtil: the host's entry points into the data layer: preparing the
// current context for the data, stream, task and parser classes, and
// cleaning up the TLS and crypto library when the application ends.
#pragma once

// Right after a context is created and selected, before the simulation layer.
void	VXHUtilContextInit		();
// At termination, after the physics layer and before the simulation and core layers.
void	VXHUtilFinalize			();
