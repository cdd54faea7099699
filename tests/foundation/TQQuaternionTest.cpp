/*
 * Checks the quaternion's conversion from and to Euler angles, its blending and its component
 * arithmetic. The angle tests use the affine transform as the reference: the same angles go
 * through both, and the points they produce are compared. Heading, attitude and bank are the turns
 * about y, z and x, in degrees.
 */
#include "foundation/TQMetaAffine3D.h"
#include "foundation/TQQuaternion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The scalar part comes first, then the vector part.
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

const float DEG_TO_RAD = 0.017453292519943295f;

// Where the transform's rotation by these angles (degrees) takes the point.
TQVec3D TurnAsTransform ( float x, float y, float z, TQVec3D point ) {
	TQAffine3D rotation;
	rotation.ScRoTr ( 1, 1, 1, x * DEG_TO_RAD, y * DEG_TO_RAD, z * DEG_TO_RAD, 0, 0, 0 );
	rotation.Transform ( point );
	return point;
}

// Where the (unit) quaternion takes the point: p + 2s (v x p) + 2 v x (v x p).
TQVec3D TurnAsQuaternion ( const TQQuaternion& quat, TQVec3D point ) {
	const TQVec3D& v = quat.mV;
	TQVec3D cross;
	// First v x p, then v x (v x p) in the variable called twice, which holds the cross product
	// applied two times; the factor 2 is only multiplied in at the end.
	cross.Init (( v.mY * point.mZ ) - ( v.mZ * point.mY ), ( v.mZ * point.mX ) - ( v.mX * point.mZ ), ( v.mX * point.mY ) - ( v.mY * point.mX ));
	TQVec3D twice;
	twice.Init (( v.mY * cross.mZ ) - ( v.mZ * cross.mY ), ( v.mZ * cross.mX ) - ( v.mX * cross.mZ ), ( v.mX * cross.mY ) - ( v.mY * cross.mX ));
	point.Init (
		point.mX + 2.0f * (( quat.mS * cross.mX ) + twice.mX ),
		point.mY + 2.0f * (( quat.mS * cross.mY ) + twice.mY ),
		point.mZ + 2.0f * (( quat.mS * cross.mZ ) + twice.mZ )
	);
	return point;
}

void ExpectVecNear ( const TQVec3D& actual, const TQVec3D& expected, const char* what ) {
	EXPECT_NEAR ( actual.mX, expected.mX, 1e-4f ) << what;
	EXPECT_NEAR ( actual.mY, expected.mY, 1e-4f ) << what;
	EXPECT_NEAR ( actual.mZ, expected.mZ, 1e-4f ) << what;
}

} // namespace

TEST ( TQQuaternion, HeadingTurnsAboutY ) {
	TQQuaternion quat;
	quat.Set ( 90.0f, 0.0f, 0.0f );
	// A quaternion holds half the angle, so a turn of 90 degrees has the sine and cosine of 45,
	// both sqrt ( 0.5 ).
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
	// One rotation has several angle triples, so only some come back unchanged. The headings here
	// stay within 90 degrees, the range Get keeps to, while attitude and bank go well beyond it.
	const Case cases [] = {
		{ 0, 0, 0 },
		{ 0, 45, 0 },
		{ 0, 0, -120 },
		{ 30, 20, 10 },
		{ -60, -150, 170 },
		{ 1, 179, -1 },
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
		// The angle between equal quaternions is 0, and the usual slerp weights divide by its
		// sine, which would be 0 / 0. Such a pair needs a blend that avoids the division.
		result.Slerp ( q0, q0, t );
		ExpectQuatNear ( result, q0 );
	}

	// A dot product that rounds above 1 must not give acos NaNs.
	TQQuaternion big = q0;
	big.Scale ( 1.00001f );
	TQQuaternion result;
	result.Slerp ( q0, big, 0.5f );
	// Halfway to the scaled operand the result may be longer by a factor of 1.000005, more than
	// the default tolerance of 1e-6 allows.
	ExpectQuatNear ( result, q0, 1e-5f );
}

TEST ( TQQuaternion, ComponentArithmetic ) {
	TQQuaternion a = Quat ( 1, 2, 3, 4 );
	a.Add ( Quat ( 1, 1, 1, 1 ));
	a.Sub ( Quat ( 0, 0, 1, 0 ));
	a.Scale ( 2 );
	// In steps: (1, 2, 3, 4) becomes (2, 3, 4, 5), then (2, 3, 3, 5), then doubles. The dot
	// product below is 4 + 10.
	ExpectQuatNear ( a, Quat ( 4, 6, 6, 10 ));
	EXPECT_FLOAT_EQ ( a.Dot ( Quat ( 1, 0, 0, 1 )), 14 );
}

// Set builds, and Get reads, the rotation the transform makes of the same
// angles (x first, then y, then z), whatever the angles: a z turn beyond 90
// degrees, mixed turns and the poles of the y turn.
TEST ( TQQuaternion, EulerAnglesComposeAsTheTransformComposesThem ) {
	struct Case { float x, y, z; };
	const Case cases [] = {
		{ 0, 0, 135 }, { 0, 0, -135 }, { 0, 0, 180 }, { 30, 20, 10 }, { 170, -60, -150 },
		{ -1, 1, 179 }, { 0, 90, 0 }, { 25, 90, 40 }, { 25, -90, 40 }, { 10, 89.9f, 20 }, { 120, 100, 0 },
	};
	// The three axes determine a linear map completely; the fourth point mixes all the components.
	TQVec3D probes [ 4 ];
	probes [ 0 ].Init ( 1, 0, 0 );
	probes [ 1 ].Init ( 0, 1, 0 );
	probes [ 2 ].Init ( 0, 0, 1 );
	probes [ 3 ].Init ( 1, 2, 3 );

	for ( const Case& c : cases ) {
		TQQuaternion quat;
		// Set takes heading, attitude, bank, which are the turns about y, z, x, hence the changed
		// order of the arguments.
		quat.Set ( c.y, c.z, c.x );
		float heading, attitude, bank;
		quat.Get ( heading, attitude, bank );
		EXPECT_LE ( fabsf ( heading ), 90.0f );
		for ( const TQVec3D& probe : probes ) {
			TQVec3D expected = TurnAsTransform ( c.x, c.y, c.z, probe );
			ExpectVecNear ( TurnAsQuaternion ( quat, probe ), expected, "Set" );
			// Get may answer with other angles than those set: a y turn of 100 has to come back as
			// a heading within 90. The test therefore compares where the points land, and passes
			// the angles back in x, y, z order.
			ExpectVecNear ( TurnAsTransform ( bank, heading, attitude, probe ), expected, "Get" );
		}
	}
}

TEST ( TQQuaternion, AZTurnReadsBackAsItselfAndThePolesAreExact ) {
	TQQuaternion quat;
	quat.Set ( 0.0f, 135.0f, 0.0f );
	float heading, attitude, bank;
	quat.Get ( heading, attitude, bank );
	// The z turn must stay wholly in attitude, even beyond 90 degrees, and not be split into an
	// equivalent triple with half turns about the other axes.
	EXPECT_EQ ( heading, 0.0f );
	EXPECT_NEAR ( attitude, 135.0f, 1e-4f );
	EXPECT_EQ ( bank, 0.0f );
	TQVec3D xAxis;
	xAxis.Init ( 1, 0, 0 );
	TQVec3D turned = TurnAsTransform ( bank, heading, attitude, xAxis );
	EXPECT_NEAR ( turned.mX, -sqrtf ( 0.5f ), 1e-5f );
	EXPECT_NEAR ( turned.mY, sqrtf ( 0.5f ), 1e-5f );

	// With y at a pole, the x and z turns act about the same line, so only their combination is
	// determined. Here it is expected wholly in attitude, with bank exactly 0 and the heading
	// exactly at the pole.
	for ( float pole : { 90.0f, -90.0f }) {
		quat.Set ( pole, 30.0f, 0.0f );
		quat.Get ( heading, attitude, bank );
		EXPECT_EQ ( heading, pole );
		EXPECT_NEAR ( attitude, 30.0f, 1e-4f );
		EXPECT_EQ ( bank, 0.0f );
	}
}
