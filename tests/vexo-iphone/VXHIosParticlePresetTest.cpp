// The host's particle preset: a straight path, a turn, a scale and a fade
// over the particle's life, from its six registers.
#include "vexo-iphone/VXHIosParticlePreset.h"

#include "scene/VXHParticleSprite.h"

#include <gtest/gtest.h>

//----------------------------------------------------------------//
TEST ( VXHIosParticlePresetTest, SpriteFollowsTheRegistersOverItsLife ) {

	// The first two are the offset reached at the end of life, then come start and end pairs for
	// rotation and scale. Halfway, rotation is 30 + (90 - 30) * 0.5 = 60 and scale is 1 + (3 - 1)
	// * 0.5 = 2.
	float registers [ 6 ] = { 10.0f, -20.0f, 30.0f, 90.0f, 1.0f, 3.0f };
	float particle [ 4 ] = { 99.0f, 99.0f, 99.0f, 99.0f };

	static const struct {
		float	mT1;
		float	mX, mY, mRot, mScale, mFade;
	} cases [] = {
		{ 0.0f,		0.0f, 0.0f, 30.0f, 1.0f, 1.0f },
		{ 0.5f,		5.0f, -10.0f, 60.0f, 2.0f, 0.5f },
		{ 1.0f,		10.0f, -20.0f, 90.0f, 3.0f, 0.0f },
	};
	for ( const auto& entry : cases ) {
		VXHParticleSprite sprite;
		// All bits set make a float NaN, which equals nothing, so a field the render leaves
		// unwritten fails its check.
		memset ( &sprite, 0xff, sizeof ( sprite ));
		// Only mT1 varies between cases, and the colours expected are 1 - mT1.
		VXHIosParticlePresetRender ( particle, registers, &sprite, 0.25f, entry.mT1, 7.0f );
		EXPECT_FLOAT_EQ ( sprite.mXLoc, entry.mX );
		EXPECT_FLOAT_EQ ( sprite.mYLoc, entry.mY );
		EXPECT_FLOAT_EQ ( sprite.mRot, entry.mRot );
		EXPECT_FLOAT_EQ ( sprite.mXScl, entry.mScale );
		EXPECT_FLOAT_EQ ( sprite.mYScl, entry.mScale );
		EXPECT_FLOAT_EQ ( sprite.mRed, entry.mFade );
		EXPECT_FLOAT_EQ ( sprite.mGreen, entry.mFade );
		EXPECT_FLOAT_EQ ( sprite.mBlue, entry.mFade );
		EXPECT_FLOAT_EQ ( sprite.mAlpha, entry.mFade );
		EXPECT_EQ ( sprite.mIdx, 1 );
	}
	EXPECT_FLOAT_EQ ( particle [ 0 ], 99.0f );
}
