// TQQuaternion: rotations from Euler angles, and their blending.
#include "foundation/TQQuaternion.h"

#include <cmath>

namespace {

const float DEG_TO_RAD = 0.017453292519943295f;
const float RAD_TO_DEG = 57.29577951308232f;

// Below this the atan2 operands are rounding noise: 1 - 2 (0.5) should read
// as 0, not as a tiny positive or negative number that flips the angle.
const float ATAN2_EPSILON = 1e-5f;

// Below this sine of the angle between two quaternions the slerp weights
// divide by almost nothing: blend linearly instead.
const float SLERP_EPSILON = 0.001f;

//----------------------------------------------------------------//
float SnapToZero ( float value ) {
	return ( fabsf ( value ) < ATAN2_EPSILON ) ? 0.0f : value;
}

} // namespace

//----------------------------------------------------------------//
void TQQuaternion::Add ( const TQQuaternion& other ) {
	mS += other.mS;
	mV.Add ( other.mV );
}

//----------------------------------------------------------------//
float TQQuaternion::Dot ( const TQQuaternion& other ) const {
	return ( mS * other.mS ) + mV.Dot ( other.mV );
}

//----------------------------------------------------------------//
void TQQuaternion::Get ( float& heading, float& attitude, float& bank ) const {

	float x = mV.mX;
	float y = mV.mY;
	float z = mV.mZ;

	float sinAttitude = 2.0f * (( mS * z ) + ( x * y ));
	sinAttitude = ( sinAttitude > 1.0f ) ? 1.0f : (( sinAttitude < -1.0f ) ? -1.0f : sinAttitude );

	heading = atan2f ( SnapToZero ( 2.0f * (( mS * y ) - ( z * x ))), SnapToZero ( 1.0f - ( 2.0f * (( z * z ) + ( y * y ))))) * RAD_TO_DEG;
	attitude = asinf ( sinAttitude ) * RAD_TO_DEG;
	bank = atan2f ( SnapToZero ( 2.0f * (( mS * x ) - ( z * y ))), SnapToZero ( 1.0f - ( 2.0f * (( z * z ) + ( x * x ))))) * RAD_TO_DEG;
}

//----------------------------------------------------------------//
void TQQuaternion::Identity () {
	mS = 1.0f;
	mV.Init ( 0.0f, 0.0f, 0.0f );
}

//----------------------------------------------------------------//
void TQQuaternion::Scale ( float factor ) {
	mS *= factor;
	mV.Scale ( factor );
}

//----------------------------------------------------------------//
void TQQuaternion::Set ( float heading, float attitude, float bank ) {

	float halfHeading = heading * DEG_TO_RAD * 0.5f;
	float halfAttitude = attitude * DEG_TO_RAD * 0.5f;
	float halfBank = bank * DEG_TO_RAD * 0.5f;

	float c1 = cosf ( halfHeading );
	float s1 = sinf ( halfHeading );
	float c2 = cosf ( halfAttitude );
	float s2 = sinf ( halfAttitude );
	float c3 = cosf ( halfBank );
	float s3 = sinf ( halfBank );

	mS = ( c1 * c2 * c3 ) - ( s1 * s2 * s3 );
	mV.mX = ( s1 * s2 * c3 ) + ( c1 * c2 * s3 );
	mV.mY = ( s1 * c2 * c3 ) + ( c1 * s2 * s3 );
	mV.mZ = ( c1 * s2 * c3 ) - ( s1 * c2 * s3 );
}

//----------------------------------------------------------------//
void TQQuaternion::Set ( float s, float x, float y, float z ) {
	mS = s;
	mV.Init ( x, y, z );
}

//----------------------------------------------------------------//
// No sign flip for a negative dot product: the longer arc is taken, as
// animation curves expect of their keys.
void TQQuaternion::Slerp ( TQQuaternion q0, TQQuaternion q1, float t ) {

	float cosAngle = q0.Dot ( q1 );
	cosAngle = ( cosAngle > 1.0f ) ? 1.0f : (( cosAngle < -1.0f ) ? -1.0f : cosAngle );

	float angle = acosf ( cosAngle );
	float sinAngle = sinf ( angle );

	if ( fabsf ( sinAngle ) >= SLERP_EPSILON ) {
		q0.Scale ( sinf (( 1.0f - t ) * angle ) / sinAngle );
		q1.Scale ( sinf ( t * angle ) / sinAngle );
		q0.Add ( q1 );
		*this = q0;
		return;
	}

	// Nearly parallel (or opposite): a normalised linear blend.
	q0.Scale ( 1.0f - t );
	q1.Scale ( t );
	q0.Add ( q1 );

	float length = sqrtf ( q0.Dot ( q0 ));
	if ( length > 0.0f ) {
		q0.Scale ( 1.0f / length );
	}
	*this = q0;
}

//----------------------------------------------------------------//
void TQQuaternion::Sub ( const TQQuaternion& other ) {
	mS -= other.mS;
	mV.Sub ( other.mV );
}
