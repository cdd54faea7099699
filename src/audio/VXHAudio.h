// VXHAudio: the host's entry points into the audio layer: registering the
// sound classes and the microphone sampler with the current context.
#pragma once

// After the skeletal-animation start-up. Registers the classes only: audio
// output starts when a script initializes the sound system.
void	VXHKwobContextInit		();
// Last of the layer start-ups.
void	VXHSamplerContextInit	();
