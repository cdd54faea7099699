// TQMetaMatrix4x4: a projective 4 x 4 transform stored column by column,
// element (row r, column c) at m[4c + r], translation in m[12..14].
#pragma once

#include "foundation/TQFloat.h"
#include "foundation/TQMetaAffine3D.h"
#include "foundation/TQMetaRect.h"
#include "foundation/TQMetaVec3D.h"
#include "foundation/TQMetaVec4D.h"

template < typename T >
class TQMetaMatrix4x4 {
public:

	T m [ 16 ];

	//----------------------------------------------------------------//
	void Ident () {
		for ( unsigned int i = 0; i < 16; ++i ) {
			m [ i ] = ( i % 5 == 0 ) ? 1 : 0;
		}
	}

	//----------------------------------------------------------------//
	// The affine with bottom row (0, 0, 0, 1).
	void Init ( const TQMetaAffine3D < T >& affine ) {
		const T* a = affine.m;
		m [ 0 ] = a [ 0 ]; m [ 4 ] = a [ 3 ]; m [ 8 ] = a [ 6 ]; m [ 12 ] = a [ 9 ];
		m [ 1 ] = a [ 1 ]; m [ 5 ] = a [ 4 ]; m [ 9 ] = a [ 7 ]; m [ 13 ] = a [ 10 ];
		m [ 2 ] = a [ 2 ]; m [ 6 ] = a [ 5 ]; m [ 10 ] = a [ 8 ]; m [ 14 ] = a [ 11 ];
		m [ 3 ] = 0; m [ 7 ] = 0; m [ 11 ] = 0; m [ 15 ] = 1;
	}

	//----------------------------------------------------------------//
	// Sets this to the inverse of source (adjugate over determinant). A
	// singular source (determinant exactly 0) is copied unchanged and the
	// result is false. This must not be source.
	bool Inverse ( const TQMetaMatrix4x4 < T >& source ) {

		const T* s = source.m;
		T inv [ 16 ];

		inv [ 0 ] = s [ 5 ] * s [ 10 ] * s [ 15 ] - s [ 5 ] * s [ 11 ] * s [ 14 ] - s [ 9 ] * s [ 6 ] * s [ 15 ] + s [ 9 ] * s [ 7 ] * s [ 14 ] + s [ 13 ] * s [ 6 ] * s [ 11 ] - s [ 13 ] * s [ 7 ] * s [ 10 ];
		inv [ 4 ] = -s [ 4 ] * s [ 10 ] * s [ 15 ] + s [ 4 ] * s [ 11 ] * s [ 14 ] + s [ 8 ] * s [ 6 ] * s [ 15 ] - s [ 8 ] * s [ 7 ] * s [ 14 ] - s [ 12 ] * s [ 6 ] * s [ 11 ] + s [ 12 ] * s [ 7 ] * s [ 10 ];
		inv [ 8 ] = s [ 4 ] * s [ 9 ] * s [ 15 ] - s [ 4 ] * s [ 11 ] * s [ 13 ] - s [ 8 ] * s [ 5 ] * s [ 15 ] + s [ 8 ] * s [ 7 ] * s [ 13 ] + s [ 12 ] * s [ 5 ] * s [ 11 ] - s [ 12 ] * s [ 7 ] * s [ 9 ];
		inv [ 12 ] = -s [ 4 ] * s [ 9 ] * s [ 14 ] + s [ 4 ] * s [ 10 ] * s [ 13 ] + s [ 8 ] * s [ 5 ] * s [ 14 ] - s [ 8 ] * s [ 6 ] * s [ 13 ] - s [ 12 ] * s [ 5 ] * s [ 10 ] + s [ 12 ] * s [ 6 ] * s [ 9 ];

		inv [ 1 ] = -s [ 1 ] * s [ 10 ] * s [ 15 ] + s [ 1 ] * s [ 11 ] * s [ 14 ] + s [ 9 ] * s [ 2 ] * s [ 15 ] - s [ 9 ] * s [ 3 ] * s [ 14 ] - s [ 13 ] * s [ 2 ] * s [ 11 ] + s [ 13 ] * s [ 3 ] * s [ 10 ];
		inv [ 5 ] = s [ 0 ] * s [ 10 ] * s [ 15 ] - s [ 0 ] * s [ 11 ] * s [ 14 ] - s [ 8 ] * s [ 2 ] * s [ 15 ] + s [ 8 ] * s [ 3 ] * s [ 14 ] + s [ 12 ] * s [ 2 ] * s [ 11 ] - s [ 12 ] * s [ 3 ] * s [ 10 ];
		inv [ 9 ] = -s [ 0 ] * s [ 9 ] * s [ 15 ] + s [ 0 ] * s [ 11 ] * s [ 13 ] + s [ 8 ] * s [ 1 ] * s [ 15 ] - s [ 8 ] * s [ 3 ] * s [ 13 ] - s [ 12 ] * s [ 1 ] * s [ 11 ] + s [ 12 ] * s [ 3 ] * s [ 9 ];
		inv [ 13 ] = s [ 0 ] * s [ 9 ] * s [ 14 ] - s [ 0 ] * s [ 10 ] * s [ 13 ] - s [ 8 ] * s [ 1 ] * s [ 14 ] + s [ 8 ] * s [ 2 ] * s [ 13 ] + s [ 12 ] * s [ 1 ] * s [ 10 ] - s [ 12 ] * s [ 2 ] * s [ 9 ];

		inv [ 2 ] = s [ 1 ] * s [ 6 ] * s [ 15 ] - s [ 1 ] * s [ 7 ] * s [ 14 ] - s [ 5 ] * s [ 2 ] * s [ 15 ] + s [ 5 ] * s [ 3 ] * s [ 14 ] + s [ 13 ] * s [ 2 ] * s [ 7 ] - s [ 13 ] * s [ 3 ] * s [ 6 ];
		inv [ 6 ] = -s [ 0 ] * s [ 6 ] * s [ 15 ] + s [ 0 ] * s [ 7 ] * s [ 14 ] + s [ 4 ] * s [ 2 ] * s [ 15 ] - s [ 4 ] * s [ 3 ] * s [ 14 ] - s [ 12 ] * s [ 2 ] * s [ 7 ] + s [ 12 ] * s [ 3 ] * s [ 6 ];
		inv [ 10 ] = s [ 0 ] * s [ 5 ] * s [ 15 ] - s [ 0 ] * s [ 7 ] * s [ 13 ] - s [ 4 ] * s [ 1 ] * s [ 15 ] + s [ 4 ] * s [ 3 ] * s [ 13 ] + s [ 12 ] * s [ 1 ] * s [ 7 ] - s [ 12 ] * s [ 3 ] * s [ 5 ];
		inv [ 14 ] = -s [ 0 ] * s [ 5 ] * s [ 14 ] + s [ 0 ] * s [ 6 ] * s [ 13 ] + s [ 4 ] * s [ 1 ] * s [ 14 ] - s [ 4 ] * s [ 2 ] * s [ 13 ] - s [ 12 ] * s [ 1 ] * s [ 6 ] + s [ 12 ] * s [ 2 ] * s [ 5 ];

		inv [ 3 ] = -s [ 1 ] * s [ 6 ] * s [ 11 ] + s [ 1 ] * s [ 7 ] * s [ 10 ] + s [ 5 ] * s [ 2 ] * s [ 11 ] - s [ 5 ] * s [ 3 ] * s [ 10 ] - s [ 9 ] * s [ 2 ] * s [ 7 ] + s [ 9 ] * s [ 3 ] * s [ 6 ];
		inv [ 7 ] = s [ 0 ] * s [ 6 ] * s [ 11 ] - s [ 0 ] * s [ 7 ] * s [ 10 ] - s [ 4 ] * s [ 2 ] * s [ 11 ] + s [ 4 ] * s [ 3 ] * s [ 10 ] + s [ 8 ] * s [ 2 ] * s [ 7 ] - s [ 8 ] * s [ 3 ] * s [ 6 ];
		inv [ 11 ] = -s [ 0 ] * s [ 5 ] * s [ 11 ] + s [ 0 ] * s [ 7 ] * s [ 9 ] + s [ 4 ] * s [ 1 ] * s [ 11 ] - s [ 4 ] * s [ 3 ] * s [ 9 ] - s [ 8 ] * s [ 1 ] * s [ 7 ] + s [ 8 ] * s [ 3 ] * s [ 5 ];
		inv [ 15 ] = s [ 0 ] * s [ 5 ] * s [ 10 ] - s [ 0 ] * s [ 6 ] * s [ 9 ] - s [ 4 ] * s [ 1 ] * s [ 10 ] + s [ 4 ] * s [ 2 ] * s [ 9 ] + s [ 8 ] * s [ 1 ] * s [ 6 ] - s [ 8 ] * s [ 2 ] * s [ 5 ];

		// Expansion along the first column.
		T det = ( s [ 0 ] * inv [ 0 ]) + ( s [ 1 ] * inv [ 4 ]) + ( s [ 2 ] * inv [ 8 ]) + ( s [ 3 ] * inv [ 12 ]);

		if ( det == 0 ) {
			*this = source;
			return false;
		}

		T invDet = 1 / det;
		for ( unsigned int i = 0; i < 16; ++i ) {
			m [ i ] = inv [ i ] * invDet;
		}
		return true;
	}

	//----------------------------------------------------------------//
	// Exact comparison: only a true identity skips a transform.
	bool IsIdent () const {
		for ( unsigned int i = 0; i < 16; ++i ) {
			if ( m [ i ] != (( i % 5 == 0 ) ? 1 : 0 )) return false;
		}
		return true;
	}

	//----------------------------------------------------------------//
	// Sets this to the transform that applies a first, then b (b * a). This
	// must be neither a nor b. The product goes to a local first: knowing it
	// aliases neither input, the compiler builds each column in one vector
	// register instead of storing and reloading single floats.
	void Multiply ( const TQMetaMatrix4x4 < T >& a, const TQMetaMatrix4x4 < T >& b ) {
		T product [ 16 ];
		for ( unsigned int column = 0; column < 4; ++column ) {
			for ( unsigned int row = 0; row < 4; ++row ) {
				product [ column * 4 + row ] =
					( b.m [ row ] * a.m [ column * 4 ]) +
					( b.m [ 4 + row ] * a.m [ column * 4 + 1 ]) +
					( b.m [ 8 + row ] * a.m [ column * 4 + 2 ]) +
					( b.m [ 12 + row ] * a.m [ column * 4 + 3 ]);
			}
		}
		for ( unsigned int i = 0; i < 16; ++i ) {
			m [ i ] = product [ i ];
		}
	}

	//----------------------------------------------------------------//
	// Transforms with w = 1, then divides x, y and z by the resulting w.
	void Project ( TQMetaVec3D < T >& point ) const {
		TQMetaVec4D < T > vec;
		vec.Init ( point.mX, point.mY, point.mZ, 1 );
		this->Transform ( vec );
		point.Init ( vec.mX / vec.mW, vec.mY / vec.mW, vec.mZ / vec.mW );
	}

	//----------------------------------------------------------------//
	void RotateZ ( T radians ) {
		T cosine = TQFloat::Cos ( radians );
		T sine = TQFloat::Sin ( radians );
		for ( unsigned int i = 0; i < 16; ++i ) {
			m [ i ] = 0;
		}
		m [ 0 ] = cosine;
		m [ 1 ] = sine;
		m [ 4 ] = -sine;
		m [ 5 ] = cosine;
		m [ 10 ] = 1;
		m [ 15 ] = 1;
	}

	//----------------------------------------------------------------//
	// A point with w = 1; no perspective divide.
	void Transform ( TQMetaVec3D < T >& point ) const {
		T x = ( m [ 0 ] * point.mX ) + ( m [ 4 ] * point.mY ) + ( m [ 8 ] * point.mZ ) + m [ 12 ];
		T y = ( m [ 1 ] * point.mX ) + ( m [ 5 ] * point.mY ) + ( m [ 9 ] * point.mZ ) + m [ 13 ];
		T z = ( m [ 2 ] * point.mX ) + ( m [ 6 ] * point.mY ) + ( m [ 10 ] * point.mZ ) + m [ 14 ];
		point.Init ( x, y, z );
	}

	//----------------------------------------------------------------//
	void Transform ( TQMetaVec4D < T >& vec ) const {
		T x = ( m [ 0 ] * vec.mX ) + ( m [ 4 ] * vec.mY ) + ( m [ 8 ] * vec.mZ ) + ( m [ 12 ] * vec.mW );
		T y = ( m [ 1 ] * vec.mX ) + ( m [ 5 ] * vec.mY ) + ( m [ 9 ] * vec.mZ ) + ( m [ 13 ] * vec.mW );
		T z = ( m [ 2 ] * vec.mX ) + ( m [ 6 ] * vec.mY ) + ( m [ 10 ] * vec.mZ ) + ( m [ 14 ] * vec.mW );
		T w = ( m [ 3 ] * vec.mX ) + ( m [ 7 ] * vec.mY ) + ( m [ 11 ] * vec.mZ ) + ( m [ 15 ] * vec.mW );
		vec.Init ( x, y, z, w );
	}

	//----------------------------------------------------------------//
	// The rect becomes the bounds of its four corners (z 0, w 1, no divide).
	void Transform ( TQMetaRect < T >& rect ) const {

		TQMetaVec3D < T > corners [ 4 ];
		corners [ 0 ].Init ( rect.mXMin, rect.mYMin, 0 );
		corners [ 1 ].Init ( rect.mXMax, rect.mYMin, 0 );
		corners [ 2 ].Init ( rect.mXMax, rect.mYMax, 0 );
		corners [ 3 ].Init ( rect.mXMin, rect.mYMax, 0 );

		TQMetaVec2D < T > corner;
		for ( unsigned int i = 0; i < 4; ++i ) {
			this->Transform ( corners [ i ]);
			corner.Init ( corners [ i ].mX, corners [ i ].mY );
			if ( i == 0 ) {
				rect.Init ( corner );
			}
			else {
				rect.Grow ( corner );
			}
		}
	}

	//----------------------------------------------------------------//
	// The four vertices of a quad, each a full homogeneous transform.
	void TransformQuad ( TQMetaVec4D < T >* quad ) const {
		for ( unsigned int i = 0; i < 4; ++i ) {
			this->Transform ( quad [ i ]);
		}
	}
};

typedef TQMetaMatrix4x4 < float > TQMatrix4x4;
