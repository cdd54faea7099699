// TQFloat: the trigonometry used to build transforms. Sines past pi are
// folded back by pi, so right angles give exact zeros and ones.
#pragma once

#include <cmath>

class TQFloat {
public:

	// pi as a float: angles built from it (pi / 2, pi) land exactly on the
	// fold points below.
	static constexpr float PI = 3.14159265358979323846f;
	// Degrees to radians as the engine's transforms convert them.
	static constexpr float DEG_TO_RAD = 0.017453292f;

	static float Cos ( float radians );
	static float Cot ( float radians );
	static float Sin ( float radians );
	static float Sqrt ( float value );
};

// Sine and cosine are inline: every turned transform takes both each step.

//----------------------------------------------------------------//
inline float TQFloat::Cos ( float radians ) {
	return TQFloat::Sin ( radians + ( PI * 0.5f ));
}

//----------------------------------------------------------------//
// Meant for angles in [0, 2 pi): sin (pi) computed directly is about -8.7e-8,
// the fold makes it -sin (0), an exact zero.
inline float TQFloat::Sin ( float radians ) {
	if ( radians < PI ) {
		return sinf ( radians );
	}
	return -sinf ( radians - PI );
}
