// TQQuad: transformed rects.
#include "foundation/TQQuad.h"

//----------------------------------------------------------------//
bool TQQuad::Contains ( float x, float y ) const {

	unsigned int positive = 0;
	for ( unsigned int i = 0; i < 4; ++i ) {
		const TQMetaVec2D < float >& v0 = mV [ i ];
		// The mask wraps index 4 to 0, so the last edge closes the loop.
		const TQMetaVec2D < float >& v1 = mV [( i + 1 ) & 3 ];
		// The sign tells the side of the edge. For Init's corners of a rect from 0 to 2 on both
		// axes, (1, 1) gives -2 on every edge, so it is inside; (3, 1) gives +2 on the right edge
		// alone, so it is outside.
		float cross = (( v1.mX - v0.mX ) * ( y - v0.mY )) - (( v1.mY - v0.mY ) * ( x - v0.mX ));
		if ( cross > 0.0f ) {
			++positive;
		}
	}
	return ( positive == 0 ) || ( positive == 4 );
}

//----------------------------------------------------------------//
void TQQuad::Init ( const TQMetaRect < float >& rect ) {
	mV [ 0 ].Init ( rect.mXMin, rect.mYMax );
	mV [ 1 ].Init ( rect.mXMax, rect.mYMax );
	mV [ 2 ].Init ( rect.mXMax, rect.mYMin );
	mV [ 3 ].Init ( rect.mXMin, rect.mYMin );
}

//----------------------------------------------------------------//
void TQQuad::Transform ( const TQMetaAffine3D < float >& mtx ) {
	const float* m = mtx.m;
	for ( TQMetaVec2D < float >& corner : mV ) {
		float x = corner.mX;
		float y = corner.mY;
		// Corners count as z = 0, so m [ 6 ] and m [ 7 ] play no part.
		corner.Init (( m [ 0 ] * x ) + ( m [ 3 ] * y ) + m [ 9 ], ( m [ 1 ] * x ) + ( m [ 4 ] * y ) + m [ 10 ]);
	}
}
