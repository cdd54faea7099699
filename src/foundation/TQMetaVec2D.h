// TQMetaVec2D: a two-component value used for points, sizes and texture
// coordinates in the plane.
#pragma once

#include <cmath>

// Does plane vector arithmetic in place: the mutating methods overwrite this value's components
// and return nothing, while the products, length and comparisons leave it alone. No constructor
// sets the components, so a local value needs Init, or assignment from a set one, before anything
// reads it.
template < typename T >
class TQMetaVec2D {
public:

	T mX;
	T mY;

	//----------------------------------------------------------------//
	void Init ( T x, T y ) {
		mX = x;
		mY = y;
	}

	//----------------------------------------------------------------//
	void Add ( const TQMetaVec2D < T >& other ) {
		mX += other.mX;
		mY += other.mY;
	}

	//----------------------------------------------------------------//
	void Sub ( const TQMetaVec2D < T >& other ) {
		mX -= other.mX;
		mY -= other.mY;
	}

	//----------------------------------------------------------------//
	void Scale ( T factor ) {
		mX *= factor;
		mY *= factor;
	}

	//----------------------------------------------------------------//
	T Dot ( const TQMetaVec2D < T >& other ) const {
		return ( mX * other.mX ) + ( mY * other.mY );
	}

	//----------------------------------------------------------------//
	// z component of the cross product of the two vectors lifted to 3D.
	T Cross ( const TQMetaVec2D < T >& other ) const {
		// Positive when other lies counter-clockwise from this with y up: (1, 0) against (0, 1)
		// gives 1, swapped gives -1, parallel vectors give 0.
		return ( mX * other.mY ) - ( mY * other.mX );
	}

	//----------------------------------------------------------------//
	T Length () const {
		// The squares are summed in T and only then widened, so they must fit T.
		return ( T )sqrt (( double )(( mX * mX ) + ( mY * mY )));
	}

	//----------------------------------------------------------------//
	bool operator == ( const TQMetaVec2D < T >& other ) const {
		// Exact comparison without tolerance; a NaN component makes a value unequal even to
		// itself.
		return ( mX == other.mX ) && ( mY == other.mY );
	}

	//----------------------------------------------------------------//
	bool operator != ( const TQMetaVec2D < T >& other ) const {
		return !( *this == other );
	}
};

typedef TQMetaVec2D < float > TQVec2D;
