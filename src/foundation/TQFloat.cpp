// TQFloat: trigonometry for transforms.
#include "foundation/TQFloat.h"

#include <cmath>

//----------------------------------------------------------------//
float TQFloat::Cos ( float radians ) {
	return TQFloat::Sin ( radians + ( PI * 0.5f ));
}

//----------------------------------------------------------------//
float TQFloat::Cot ( float radians ) {
	return 1.0f / tanf ( radians );
}

//----------------------------------------------------------------//
// Meant for angles in [0, 2 pi): sin (pi) computed directly is about -8.7e-8,
// the fold makes it -sin (0), an exact zero.
float TQFloat::Sin ( float radians ) {
	if ( radians < PI ) {
		return sinf ( radians );
	}
	return -sinf ( radians - PI );
}

//----------------------------------------------------------------//
float TQFloat::Sqrt ( float value ) {
	return sqrtf ( value );
}
