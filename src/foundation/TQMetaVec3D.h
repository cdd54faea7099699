// TQMetaVec3D: a three-component value used for points, directions and
// per-axis scales in space.
#pragma once

#include <cmath>

// Does vector arithmetic in space, mostly by changing the object it is called on, so callers copy
// a value first if they still need it. Length rests on Dot, and Norm on Length and Scale.
// Components start unset and must be given through Init, Cross or assignment before use.
template < typename T >
class TQMetaVec3D {
public:

	T mX;
	T mY;
	T mZ;

	//----------------------------------------------------------------//
	void Init ( T x, T y, T z ) {
		mX = x;
		mY = y;
		mZ = z;
	}

	//----------------------------------------------------------------//
	void Add ( const TQMetaVec3D < T >& other ) {
		mX += other.mX;
		mY += other.mY;
		mZ += other.mZ;
	}

	//----------------------------------------------------------------//
	void Sub ( const TQMetaVec3D < T >& other ) {
		mX -= other.mX;
		mY -= other.mY;
		mZ -= other.mZ;
	}

	//----------------------------------------------------------------//
	void Scale ( T factor ) {
		mX *= factor;
		mY *= factor;
		mZ *= factor;
	}

	//----------------------------------------------------------------//
	void Scale ( const TQMetaVec3D < T >& factors ) {
		// Component by component, not a dot product: (1, 2, 3) by (2, 1, 0) becomes (2, 2, 0).
		mX *= factors.mX;
		mY *= factors.mY;
		mZ *= factors.mZ;
	}

	//----------------------------------------------------------------//
	T Dot ( const TQMetaVec3D < T >& other ) const {
		return ( mX * other.mX ) + ( mY * other.mY ) + ( mZ * other.mZ );
	}

	//----------------------------------------------------------------//
	// this = a x b
	void Cross ( const TQMetaVec3D < T >& a, const TQMetaVec3D < T >& b ) {
		// All three results are held in locals before this is written, so a or b may be this same
		// vector.
		T x = ( a.mY * b.mZ ) - ( a.mZ * b.mY );
		T y = ( a.mZ * b.mX ) - ( a.mX * b.mZ );
		T z = ( a.mX * b.mY ) - ( a.mY * b.mX );
		this->Init ( x, y, z );
	}

	//----------------------------------------------------------------//
	T Length () const {
		return ( T )sqrt (( double )this->Dot ( *this ));
	}

	//----------------------------------------------------------------//
	// Scales to unit length and returns the old length; a zero vector stays
	// zero rather than turning into NaNs.
	T Norm () {
		T length = this->Length ();
		if ( length != 0 ) {
			// Needs a T that holds fractions, as the factor is a reciprocal: (0, 3, 4) has length
			// 5, is scaled by 0.2 to about (0, 0.6, 0.8), and 5 is returned.
			this->Scale ( 1 / length );
		}
		return length;
	}

	//----------------------------------------------------------------//
	bool operator == ( const TQMetaVec3D < T >& other ) const {
		// Exact, with no tolerance for rounding.
		return ( mX == other.mX ) && ( mY == other.mY ) && ( mZ == other.mZ );
	}

	//----------------------------------------------------------------//
	bool operator != ( const TQMetaVec3D < T >& other ) const {
		return !( *this == other );
	}
};

typedef TQMetaVec3D < float > TQVec3D;
