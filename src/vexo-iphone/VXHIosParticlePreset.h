// VXHIosParticlePreset: the host's own particle plug-in, "test" in the
// global table "ParticlePresets". A particle state that uses it reserves 6
// plug-in registers: the end offset of a straight path from the system's
// origin (x, y), the start and end rotation in degrees and the start and
// end scale; the sprite fades from opaque white to transparent black.
#pragma once

struct VXHParticleSprite;

// The last step of the engine's set-up, before any game script runs.
void	VXHIosRegisterParticlePreset	();
// Fills every field of the sprite from the registers and t1, the particle's
// age after this step over its lifetime.
void	VXHIosParticlePresetRender		( float* particle, float* registers, VXHParticleSprite* sprite, float t0, float t1, float term );
