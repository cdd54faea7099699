// VXHIosParticlePreset: registration and the render function, in floats.
#include "vexo-iphone/VXHIosParticlePreset.h"

#include "scene/VXHParticleSprite.h"
#include "scene/VXHScene.h"

namespace {

// Must cover the highest index the render function reads, registers [ 5 ].
const int PRESET_REGISTERS = 6;

} // namespace

//----------------------------------------------------------------//
void VXHIosParticlePresetRender ( float* particle, float* registers, VXHParticleSprite* sprite, float t0, float t1, float term ) {

	( void )particle;
	( void )t0;
	( void )term;

	// Straight interpolation: with registers 4 and 5 at 1 and 3, t1 = 0.25 gives 1.5.
	float scale = registers [ 4 ] + ( t1 * ( registers [ 5 ] - registers [ 4 ]));
	float fade = 1.0f - t1;

	sprite->mXLoc = t1 * registers [ 0 ];
	sprite->mYLoc = t1 * registers [ 1 ];
	sprite->mRot = registers [ 2 ] + ( t1 * ( registers [ 3 ] - registers [ 2 ]));
	sprite->mXScl = scale;
	sprite->mYScl = scale;
	// Colour shares alpha's factor, so the white is already multiplied by its alpha: at t1 = 0.25
	// all four are 0.75.
	sprite->mRed = fade;
	sprite->mGreen = fade;
	sprite->mBlue = fade;
	sprite->mAlpha = fade;
	sprite->mIdx = 1;
}

//----------------------------------------------------------------//
void VXHIosRegisterParticlePreset () {

	// The render function leaves particle untouched, so a sprite depends on the registers and t1
	// alone.
	VXHParticlesSetPreset ( "ParticlePresets", "test", nullptr, VXHIosParticlePresetRender, PRESET_REGISTERS );
}
