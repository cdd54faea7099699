// TQInterpolate: easing curves.
#include "foundation/TQInterpolate.h"

namespace {

// Powers by repeated multiplication in single precision, so curve values do
// not depend on the C library's powf.
//----------------------------------------------------------------//
float Pow2 ( float x ) {
	return x * x;
}

//----------------------------------------------------------------//
float Pow4 ( float x ) {
	float square = x * x;
	return square * square;
}

//----------------------------------------------------------------//
float Pow6 ( float x ) {
	float square = x * x;
	return square * square * square;
}

//----------------------------------------------------------------//
float Pow8 ( float x ) {
	float fourth = Pow4 ( x );
	return fourth * fourth;
}

//----------------------------------------------------------------//
// The two halves of an S curve meet at (0.5, 0.5).
float Smooth ( float t, float ( *power )( float )) {
	// Doubling t lets each half run the whole power curve at half height. The second half is the
	// first turned about the midpoint, which needs an even power because s - 2 is negative there.
	// With Pow2, t = 0.25 gives 0.25 * 0.5 = 0.125, and t = 0.75 gives (2 - 0.25) * 0.5 = 0.875.
	float s = t * 2.0f;
	if ( t < 0.5f ) {
		return power ( s ) * 0.5f;
	}
	return ( 2.0f - power ( s - 2.0f )) * 0.5f;
}

} // namespace

//----------------------------------------------------------------//
float TQInterpolate::Curve ( unsigned int mode, float t ) {

	switch ( mode ) {
		// The ease-in cases flip the power curve, so they rise fast and settle at 1. The even
		// power removes the sign of t - 1: at t = 0.5 this is 1 - 0.0625 = 0.9375.
		case EASE_IN:			return 1.0f - Pow4 ( t - 1.0f );
		case EASE_OUT:			return Pow4 ( t );
		case FLAT:				return ( t < 1.0f ) ? 0.0f : 1.0f;
		case LINEAR:			return t;
		case SHARP_EASE_IN:		return 1.0f - Pow8 ( t - 1.0f );
		case SHARP_EASE_OUT:	return Pow6 ( t );
		case SHARP_SMOOTH:		return Smooth ( t, Pow6 );
		case SMOOTH:			return Smooth ( t, Pow4 );
		case SOFT_EASE_IN:		return 1.0f - Pow2 ( t - 1.0f );
		case SOFT_EASE_OUT:		return Pow2 ( t );
		case SOFT_SMOOTH:		return Smooth ( t, Pow2 );
		default:				return 0.0f;
	}
}

//----------------------------------------------------------------//
float TQInterpolate::Curve ( unsigned int mode, float t, float weight ) {
	// For SOFT_EASE_OUT at t = 0.5 and weight 0.5, the curve gives 0.25 and the result is 0.375.
	return t + ( weight * ( TQInterpolate::Curve ( mode, t ) - t ));
}

//----------------------------------------------------------------//
float TQInterpolate::Interpolate ( unsigned int mode, float x0, float x1, float t ) {
	// Returning the endpoint itself avoids the rounding in x0 + (x1 - x0), which may not give back
	// x1.
	if ( mode == FLAT ) {
		return ( t < 1.0f ) ? x0 : x1;
	}
	return x0 + (( x1 - x0 ) * TQInterpolate::Curve ( mode, t ));
}

//----------------------------------------------------------------//
float TQInterpolate::Interpolate ( unsigned int mode, float x0, float x1, float t, float weight ) {
	// FLAT gets no shortcut here, since a partial weight mixes in the linear ramp: from 10 to 20
	// at t = 0.5 and weight 0.5 the result is 12.5.
	return x0 + (( x1 - x0 ) * TQInterpolate::Curve ( mode, t, weight ));
}
