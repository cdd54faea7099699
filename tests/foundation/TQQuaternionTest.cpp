#include "foundation/TQQuaternion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TQQuaternion Quat ( float s, float x, float y, float z ) {
	TQQuaternion quat;
	quat.Set ( s, x, y, z );
	return quat;
}

void ExpectQuatNear ( const TQQuaternion& actual, const TQQuaternion& expected, float tolerance = 1e-6f ) {
	EXPECT_NEAR ( actual.mS, expected.mS, tolerance );
	EXPECT_NEAR ( actual.mV.mX, expected.mV.mX, tolerance );
	EXPECT_NEAR ( actual.mV.mY, expected.mV.mY, tolerance );
	EXPECT_NEAR ( actual.mV.mZ, expected.mV.mZ, tolerance );
}

} // namespace

TEST ( TQQuaternion, HeadingTurnsAboutY ) {
	TQQuaternion quat;
	quat.Set ( 90.0f, 0.0f, 0.0f );
	const float half = sqrtf ( 0.5f );
	ExpectQuatNear ( quat, Quat ( half, 0, half, 0 ));

	float heading, attitude, bank;
	quat.Get ( heading, attitude, bank );
	EXPECT_NEAR ( heading, 90.0f, 1e-4f );
	EXPECT_EQ ( attitude, 0.0f );
	EXPECT_EQ ( bank, 0.0f );
}

TEST ( TQQuaternion, EulerAnglesRoundTrip ) {
	struct Case { float heading, attitude, bank; };
	const Case cases [] = {
		{ 0, 0, 0 },
		{ 0, 45, 0 },
		{ 0, 0, -120 },
		{ 30, 20, 10 },
		{ -150, -60, 170 },
		{ 179, 1, -1 },
	};
	for ( const Case& c : cases ) {
		TQQuaternion quat;
		quat.Set ( c.heading, c.attitude, c.bank );
		float heading, attitude, bank;
		quat.Get ( heading, attitude, bank );
		EXPECT_NEAR ( heading, c.heading, 1e-3f ) << c.heading << " " << c.attitude << " " << c.bank;
		EXPECT_NEAR ( attitude, c.attitude, 1e-3f ) << c.heading << " " << c.attitude << " " << c.bank;
		EXPECT_NEAR ( bank, c.bank, 1e-3f ) << c.heading << " " << c.attitude << " " << c.bank;
	}
}

TEST ( TQQuaternion, AttitudeAtTheGimbalPoleStaysFinite ) {
	// Rounding can push 2 (S z + x y) just past 1; the asin is clamped.
	TQQuaternion quat;
	quat.Set ( 0.0f, 90.0f, 0.0f );
	quat.Scale ( 1.0001f );
	float heading, attitude, bank;
	quat.Get ( heading, attitude, bank );
	EXPECT_FLOAT_EQ ( attitude, 90.0f );
	EXPECT_FALSE ( std::isnan ( heading ) || std::isnan ( bank ));
}

TEST ( TQQuaternion, SlerpFollowsTheArc ) {
	TQQuaternion q0, q1, mid;
	q0.Identity ();
	q1.Set ( 90.0f, 0.0f, 0.0f );

	mid.Slerp ( q0, q1, 0.5f );
	TQQuaternion expected;
	expected.Set ( 45.0f, 0.0f, 0.0f );
	ExpectQuatNear ( mid, expected );

	TQQuaternion end;
	end.Slerp ( q0, q1, 1.0f );
	ExpectQuatNear ( end, q1 );
	// The inputs are copies: blending into an operand is safe.
	q0.Slerp ( q0, q1, 0.0f );
	ExpectQuatNear ( q0, Quat ( 1, 0, 0, 0 ));
}

TEST ( TQQuaternion, SlerpOfNearlyEqualQuaternionsStaysFinite ) {
	TQQuaternion q0;
	q0.Set ( 30.0f, 10.0f, 5.0f );
	for ( float t : { 0.0f, 0.3f, 1.0f }) {
		TQQuaternion result;
		result.Slerp ( q0, q0, t );
		ExpectQuatNear ( result, q0 );
	}

	// A dot product that rounds above 1 must not give acos NaNs.
	TQQuaternion big = q0;
	big.Scale ( 1.00001f );
	TQQuaternion result;
	result.Slerp ( q0, big, 0.5f );
	ExpectQuatNear ( result, q0, 1e-5f );
}

TEST ( TQQuaternion, ComponentArithmetic ) {
	TQQuaternion a = Quat ( 1, 2, 3, 4 );
	a.Add ( Quat ( 1, 1, 1, 1 ));
	a.Sub ( Quat ( 0, 0, 1, 0 ));
	a.Scale ( 2 );
	ExpectQuatNear ( a, Quat ( 4, 6, 6, 10 ));
	EXPECT_FLOAT_EQ ( a.Dot ( Quat ( 1, 0, 0, 1 )), 14 );
}
