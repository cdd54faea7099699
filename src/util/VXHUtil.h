// VXHUtil: the host's entry points into the data layer: setting up the
// current context for the data, stream, task and parser classes, and the
// process-wide cleanup at termination.
#pragma once

// Call right after creating the context, before the simulation layer.
void	VXHUtilContextInit		();
void	VXHUtilFinalize			();
