// TQFloat4: four float lanes worked at once through the compiler's vector
// extension, for the affine products every node update runs. Each lane does
// the very operations of the scalar form in the same order, so the results
// are bit for bit those of the scalar code.
#pragma once

#include <cstring>

class TQFloat4 {
public:
	typedef float	Lanes	__attribute__ (( vector_size ( 16 )));

	// Three floats in the first lanes, 0 in the last.
	static Lanes	Load3		( const float* values ) { return Lanes { values [ 0 ], values [ 1 ], values [ 2 ], 0.0f }; }
	// Four floats, the last of which a caller may only carry along: a
	// column of a matrix with the next column's first value, say.
	static Lanes	Load4		( const float* values ) { Lanes lanes; memcpy ( &lanes, values, sizeof ( lanes )); return lanes; }
	static void		Store3		( float* values, Lanes lanes ) { memcpy ( values, &lanes, 2 * sizeof ( float )); values [ 2 ] = lanes [ 2 ]; }
	// Writes the fourth float too: for columns stored in order, each over
	// the first value of the next.
	static void		Store4		( float* values, Lanes lanes ) { memcpy ( values, &lanes, sizeof ( lanes )); }
};
