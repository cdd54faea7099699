// TQFloat: trigonometry for transforms.
#include "foundation/TQFloat.h"

#include <cmath>

//----------------------------------------------------------------//
float TQFloat::Cot ( float radians ) {
	// An angle of 0 divides by zero and gives infinity.
	return 1.0f / tanf ( radians );
}

//----------------------------------------------------------------//
float TQFloat::Sqrt ( float value ) {
	// A value below zero gives NaN.
	return sqrtf ( value );
}
