// VEXOParticleRandom: the random draws of the particle classes, all from the
// C library generator so that a seeded run repeats itself. A range whose two
// ends are equal draws nothing, which keeps the sequence of draws fixed by
// the ranges that actually vary.
#pragma once

#include <cstdlib>

class VEXOParticleRandom {
public:

	// A value in [0, 1).
	static float Unit () {
		return ( float )(( double )rand () * ( 1.0 / 2147483648.0 ));
	}

	static float Range ( float min, float max ) {
		return ( min == max ) ? min : min + (( max - min ) * Unit ());
	}
};
