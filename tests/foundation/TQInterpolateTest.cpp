/*
 * Checks the easing curves at their ends and at chosen points, then the interpolation built on
 * them, with and without a weight. The expected values are exact binary fractions, so most checks
 * can use plain equality instead of a tolerance.
 */
#include "foundation/TQInterpolate.h"

#include <gtest/gtest.h>

TEST ( TQInterpolate, EveryCurveRunsFromZeroToOne ) {
	for ( unsigned int mode = 0; mode < TQInterpolate::TOTAL_MODES; ++mode ) {
		EXPECT_EQ ( TQInterpolate::Curve ( mode, 0.0f ), 0.0f ) << mode;
		EXPECT_EQ ( TQInterpolate::Curve ( mode, 1.0f ), 1.0f ) << mode;
	}
	// FLAT passes the loop above only because it jumps to 1 at the very end.
	EXPECT_EQ ( TQInterpolate::Curve ( TQInterpolate::FLAT, 0.999f ), 0.0f );
}

TEST ( TQInterpolate, KeyValues ) {
	struct Case { unsigned int mode; float t; float value; };
	// The values follow from powers: at 0.5, EASE_OUT is 0.5^4 = 0.0625 and EASE_IN is 1 - 0.5^4 =
	// 0.9375. The sharp pair is not a mirror image: 0.5^6 against 1 - 0.5^8. SMOOTH at 0.25 is
	// half of 0.5^4, or 0.03125. A mode outside the enum gives 0, even at t = 1.
	const Case cases [] = {
		{ TQInterpolate::EASE_IN, 0.5f, 0.9375f },
		{ TQInterpolate::EASE_OUT, 0.5f, 0.0625f },
		{ TQInterpolate::FLAT, 0.5f, 0.0f },
		{ TQInterpolate::LINEAR, 0.25f, 0.25f },
		{ TQInterpolate::SHARP_EASE_IN, 0.5f, 0.99609375f },
		{ TQInterpolate::SHARP_EASE_OUT, 0.5f, 0.015625f },
		{ TQInterpolate::SHARP_SMOOTH, 0.5f, 0.5f },
		{ TQInterpolate::SHARP_SMOOTH, 0.25f, 0.0078125f },
		{ TQInterpolate::SMOOTH, 0.5f, 0.5f },
		{ TQInterpolate::SMOOTH, 0.25f, 0.03125f },
		{ TQInterpolate::SMOOTH, 0.75f, 0.96875f },
		{ TQInterpolate::SOFT_EASE_IN, 0.5f, 0.75f },
		{ TQInterpolate::SOFT_EASE_OUT, 0.5f, 0.25f },
		{ TQInterpolate::SOFT_SMOOTH, 0.5f, 0.5f },
		{ TQInterpolate::SOFT_SMOOTH, 0.25f, 0.125f },
		{ TQInterpolate::TOTAL_MODES, 0.5f, 0.0f },
		{ 1000, 1.0f, 0.0f },
	};
	for ( const Case& c : cases ) {
		EXPECT_EQ ( TQInterpolate::Curve ( c.mode, c.t ), c.value ) << "mode " << c.mode << " t " << c.t;
	}
}

TEST ( TQInterpolate, InterpolateAndWeights ) {
	EXPECT_EQ ( TQInterpolate::Interpolate ( TQInterpolate::FLAT, 3, 7, 0.5f ), 3 );
	EXPECT_EQ ( TQInterpolate::Interpolate ( TQInterpolate::FLAT, 3, 7, 1.0f ), 7 );
	EXPECT_EQ ( TQInterpolate::Interpolate ( TQInterpolate::TOTAL_MODES, 3, 7, 0.8f ), 3 );
	// 2 + (6 - 2) * 0.0625 = 2.25.
	EXPECT_EQ ( TQInterpolate::Interpolate ( TQInterpolate::EASE_OUT, 2, 6, 0.5f ), 2.25f );

	// Weight 0 is linear, 1 the full curve, and FLAT gets no special case.
	EXPECT_EQ ( TQInterpolate::Curve ( TQInterpolate::EASE_OUT, 0.5f, 0.0f ), 0.5f );
	EXPECT_EQ ( TQInterpolate::Curve ( TQInterpolate::EASE_OUT, 0.5f, 1.0f ), 0.0625f );
	// Halfway between linear 0.5 and curved 0.0625.
	EXPECT_EQ ( TQInterpolate::Curve ( TQInterpolate::EASE_OUT, 0.5f, 0.5f ), 0.28125f );
	// Half of linear 0.5 plus half of flat 0 gives 0.25, and 0.25 * 8 = 2; without a weight, FLAT
	// would stay at 0 here.
	EXPECT_EQ ( TQInterpolate::Interpolate ( TQInterpolate::FLAT, 0, 8, 0.5f, 0.5f ), 2 );
}
