// TQMetaVec4D: a homogeneous point (x, y, z, w), as written into vertex
// batches after a projective transform.
#pragma once

template < typename T >
class TQMetaVec4D {
public:

	T mX;
	T mY;
	T mZ;
	T mW;

	//----------------------------------------------------------------//
	void Init ( T x, T y, T z, T w ) {
		mX = x;
		mY = y;
		mZ = z;
		mW = w;
	}

	//----------------------------------------------------------------//
	bool operator == ( const TQMetaVec4D < T >& other ) const {
		return ( mX == other.mX ) && ( mY == other.mY ) && ( mZ == other.mZ ) && ( mW == other.mW );
	}
};

typedef TQMetaVec4D < float > TQVec4D;
