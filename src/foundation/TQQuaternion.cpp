// TQQuaternion: rotations from Euler angles, and their blending.
#include "foundation/TQQuaternion.h"

#include <cmath>

namespace {

const float DEG_TO_RAD = 0.017453292519943295f;
const float RAD_TO_DEG = 57.29577951308232f;

// Below this the atan2 operands are rounding noise: 1 - 2 (0.5) should read
// as 0, not as a tiny positive or negative number that flips the angle.
const float ATAN2_EPSILON = 1e-5f;

// Past this sine of the heading the rotation is taken as at a pole, where
// attitude and bank turn about the same axis and only their difference shows.
const float POLE_SINE = 0.9999999f;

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
// Read from the unit quaternion, so that blends and sums of rotations read
// as the rotation they stand for.
void TQQuaternion::Get ( float& heading, float& attitude, float& bank ) const {

	float length = sqrtf ( this->Dot ( *this ));
	if ( !( length > 0.0f )) {
		heading = attitude = bank = 0.0f;
		return;
	}
	// q and -q are the same rotation; a positive scalar keeps the pole's
	// attitude within [-180, 180].
	if ( mS < 0.0f ) {
		length = -length;
	}
	float s = mS / length;
	float x = mV.mX / length;
	float y = mV.mY / length;
	float z = mV.mZ / length;

	float sinHeading = 2.0f * (( s * y ) - ( z * x ));
	if ( fabsf ( sinHeading ) >= POLE_SINE ) {
		float sign = sinHeading > 0.0f ? 1.0f : -1.0f;
		heading = 90.0f * sign;
		attitude = -2.0f * sign * atan2f ( x, s ) * RAD_TO_DEG;
		bank = 0.0f;
		return;
	}

	heading = asinf ( sinHeading ) * RAD_TO_DEG;
	attitude = atan2f ( SnapToZero ( 2.0f * (( s * z ) + ( x * y ))), SnapToZero ( 1.0f - ( 2.0f * (( y * y ) + ( z * z ))))) * RAD_TO_DEG;
	bank = atan2f ( SnapToZero ( 2.0f * (( s * x ) + ( y * z ))), SnapToZero ( 1.0f - ( 2.0f * (( x * x ) + ( y * y ))))) * RAD_TO_DEG;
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

	// The product of the attitude's, the heading's and the bank's quaternions.
	mS = ( c2 * c1 * c3 ) + ( s2 * s1 * s3 );
	mV.mX = ( c2 * c1 * s3 ) - ( s2 * s1 * c3 );
	mV.mY = ( c2 * s1 * c3 ) + ( s2 * c1 * s3 );
	mV.mZ = ( s2 * c1 * c3 ) - ( c2 * s1 * s3 );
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
