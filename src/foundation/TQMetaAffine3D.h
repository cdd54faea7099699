// TQMetaAffine3D: a 3 x 4 affine transform stored column by column: the x,
// y and z axes in m[0..8], the translation in m[9..11].
#pragma once

#include "foundation/TQFloat.h"
#include "foundation/TQFloat4.h"
#include "foundation/TQMetaRect.h"
#include "foundation/TQMetaVec3D.h"

#include <type_traits>

template < typename T >
class TQMetaAffine3D {
public:

	// x' = m0 x + m3 y + m6 z + m9
	// y' = m1 x + m4 y + m7 z + m10
	// z' = m2 x + m5 y + m8 z + m11
	T m [ 12 ];

	//----------------------------------------------------------------//
	void Ident () {
		m [ 0 ] = 1; m [ 3 ] = 0; m [ 6 ] = 0; m [ 9 ] = 0;
		m [ 1 ] = 0; m [ 4 ] = 1; m [ 7 ] = 0; m [ 10 ] = 0;
		m [ 2 ] = 0; m [ 5 ] = 0; m [ 8 ] = 1; m [ 11 ] = 0;
	}

	//----------------------------------------------------------------//
	T Determinant () const {
		return
			( m [ 0 ] * (( m [ 4 ] * m [ 8 ]) - ( m [ 7 ] * m [ 5 ]))) -
			( m [ 3 ] * (( m [ 1 ] * m [ 8 ]) - ( m [ 7 ] * m [ 2 ]))) +
			( m [ 6 ] * (( m [ 1 ] * m [ 5 ]) - ( m [ 4 ] * m [ 2 ])));
	}

	//----------------------------------------------------------------//
	// Lengths of the three axis columns.
	TQMetaVec3D < T > GetStretch () const {
		TQMetaVec3D < T > axis;
		TQMetaVec3D < T > stretch;
		axis.Init ( m [ 0 ], m [ 1 ], m [ 2 ]);
		stretch.mX = axis.Length ();
		axis.Init ( m [ 3 ], m [ 4 ], m [ 5 ]);
		stretch.mY = axis.Length ();
		axis.Init ( m [ 6 ], m [ 7 ], m [ 8 ]);
		stretch.mZ = axis.Length ();
		return stretch;
	}

	//----------------------------------------------------------------//
	// Sets this to the inverse of source. A singular source (determinant
	// exactly 0) is copied unchanged and the result is false. This must not
	// be source.
	bool Inverse ( const TQMetaAffine3D < T >& source ) {

		const T* s = source.m;
		T det = source.Determinant ();

		if ( det == 0 ) {
			*this = source;
			return false;
		}

		T invDet = 1 / det;

		m [ 0 ] = (( s [ 4 ] * s [ 8 ]) - ( s [ 7 ] * s [ 5 ])) * invDet;
		m [ 1 ] = (( s [ 7 ] * s [ 2 ]) - ( s [ 1 ] * s [ 8 ])) * invDet;
		m [ 2 ] = (( s [ 1 ] * s [ 5 ]) - ( s [ 4 ] * s [ 2 ])) * invDet;

		m [ 3 ] = (( s [ 6 ] * s [ 5 ]) - ( s [ 3 ] * s [ 8 ])) * invDet;
		m [ 4 ] = (( s [ 0 ] * s [ 8 ]) - ( s [ 6 ] * s [ 2 ])) * invDet;
		m [ 5 ] = (( s [ 3 ] * s [ 2 ]) - ( s [ 0 ] * s [ 5 ])) * invDet;

		m [ 6 ] = (( s [ 3 ] * s [ 7 ]) - ( s [ 6 ] * s [ 4 ])) * invDet;
		m [ 7 ] = (( s [ 6 ] * s [ 1 ]) - ( s [ 0 ] * s [ 7 ])) * invDet;
		m [ 8 ] = (( s [ 0 ] * s [ 4 ]) - ( s [ 3 ] * s [ 1 ])) * invDet;

		m [ 9 ] = -(( m [ 0 ] * s [ 9 ]) + ( m [ 3 ] * s [ 10 ]) + ( m [ 6 ] * s [ 11 ]));
		m [ 10 ] = -(( m [ 1 ] * s [ 9 ]) + ( m [ 4 ] * s [ 10 ]) + ( m [ 7 ] * s [ 11 ]));
		m [ 11 ] = -(( m [ 2 ] * s [ 9 ]) + ( m [ 5 ] * s [ 10 ]) + ( m [ 8 ] * s [ 11 ]));

		return true;
	}

	//----------------------------------------------------------------//
	// Sets this to the transform that applies a first, then b (b * a). This
	// must be neither a nor b: compose into a temporary and copy it back.
	void Multiply ( const TQMetaAffine3D < T >& a, const TQMetaAffine3D < T >& b ) {

		const T* l = b.m;
		const T* r = a.m;

		// Floats a column at a time: each child under a parent takes this
		// at every update. A column's fourth lane is the next one's first,
		// carried along and written over.
		if constexpr ( std::is_same < T, float >::value ) {
			TQFloat4::Lanes x = TQFloat4::Load4 ( l );
			TQFloat4::Lanes y = TQFloat4::Load4 ( l + 3 );
			TQFloat4::Lanes z = TQFloat4::Load4 ( l + 6 );
			for ( unsigned int column = 0; column < 3; ++column ) {
				const T* c = &r [ column * 3 ];
				TQFloat4::Store4 ( &m [ column * 3 ], (( x * c [ 0 ]) + ( y * c [ 1 ])) + ( z * c [ 2 ]));
			}
			TQFloat4::Store3 ( &m [ 9 ], ((( x * r [ 9 ]) + ( y * r [ 10 ])) + ( z * r [ 11 ])) + TQFloat4::Load3 ( l + 9 ));
			return;
		}

		for ( unsigned int column = 0; column < 4; ++column ) {
			const T* c = &r [ column * 3 ];
			m [ column * 3 + 0 ] = ( l [ 0 ] * c [ 0 ]) + ( l [ 3 ] * c [ 1 ]) + ( l [ 6 ] * c [ 2 ]);
			m [ column * 3 + 1 ] = ( l [ 1 ] * c [ 0 ]) + ( l [ 4 ] * c [ 1 ]) + ( l [ 7 ] * c [ 2 ]);
			m [ column * 3 + 2 ] = ( l [ 2 ] * c [ 0 ]) + ( l [ 5 ] * c [ 1 ]) + ( l [ 8 ] * c [ 2 ]);
		}
		m [ 9 ] += l [ 9 ];
		m [ 10 ] += l [ 10 ];
		m [ 11 ] += l [ 11 ];
	}

	//----------------------------------------------------------------//
	// translation * Rz * Ry * Rx * scale: scaled first, then rotated about
	// x, y and z (radians), then translated.
	// An angle of 0 (most transforms turn about z alone) takes no sine or
	// cosine: they are exactly the zero itself, sign and all, and 1.
	void ScRoTr ( T sx, T sy, T sz, T rx, T ry, T rz, T tx, T ty, T tz ) {

		T cx = ( rx == 0 ) ? 1 : TQFloat::Cos ( rx );
		T sinX = ( rx == 0 ) ? rx : TQFloat::Sin ( rx );
		T cy = ( ry == 0 ) ? 1 : TQFloat::Cos ( ry );
		T sinY = ( ry == 0 ) ? ry : TQFloat::Sin ( ry );
		T cz = ( rz == 0 ) ? 1 : TQFloat::Cos ( rz );
		T sinZ = ( rz == 0 ) ? rz : TQFloat::Sin ( rz );

		m [ 0 ] = sx * ( cy * cz );
		m [ 1 ] = sx * ( cy * sinZ );
		m [ 2 ] = -sx * sinY;

		m [ 3 ] = sy * (( sinX * sinY * cz ) - ( cx * sinZ ));
		m [ 4 ] = sy * (( cx * cz ) + ( sinX * sinY * sinZ ));
		m [ 5 ] = sy * ( sinX * cy );

		m [ 6 ] = sz * (( cx * sinY * cz ) + ( sinX * sinZ ));
		m [ 7 ] = sz * (( cx * sinY * sinZ ) - ( sinX * cz ));
		m [ 8 ] = sz * ( cx * cy );

		m [ 9 ] = tx;
		m [ 10 ] = ty;
		m [ 11 ] = tz;
	}

	//----------------------------------------------------------------//
	void Transform ( TQMetaVec3D < T >& point ) const {
		T x = ( m [ 0 ] * point.mX ) + ( m [ 3 ] * point.mY ) + ( m [ 6 ] * point.mZ ) + m [ 9 ];
		T y = ( m [ 1 ] * point.mX ) + ( m [ 4 ] * point.mY ) + ( m [ 7 ] * point.mZ ) + m [ 10 ];
		T z = ( m [ 2 ] * point.mX ) + ( m [ 5 ] * point.mY ) + ( m [ 8 ] * point.mZ ) + m [ 11 ];
		point.Init ( x, y, z );
	}

	//----------------------------------------------------------------//
	// The rect becomes the bounds of its four corners (at z = 0) transformed.
	void Transform ( TQMetaRect < T >& rect ) const {

		TQMetaVec2D < T > corners [ 4 ];
		corners [ 0 ].Init ( rect.mXMin, rect.mYMin );
		corners [ 1 ].Init ( rect.mXMax, rect.mYMin );
		corners [ 2 ].Init ( rect.mXMax, rect.mYMax );
		corners [ 3 ].Init ( rect.mXMin, rect.mYMax );

		for ( unsigned int i = 0; i < 4; ++i ) {
			T x = corners [ i ].mX;
			T y = corners [ i ].mY;
			corners [ i ].Init (( m [ 0 ] * x ) + ( m [ 3 ] * y ) + m [ 9 ], ( m [ 1 ] * x ) + ( m [ 4 ] * y ) + m [ 10 ]);
		}

		rect.Init ( corners [ 0 ]);
		for ( unsigned int i = 1; i < 4; ++i ) {
			rect.Grow ( corners [ i ]);
		}
	}

	//----------------------------------------------------------------//
	// A direction: the translation does not apply.
	void TransformVec ( TQMetaVec3D < T >& vec ) const {
		T x = ( m [ 0 ] * vec.mX ) + ( m [ 3 ] * vec.mY ) + ( m [ 6 ] * vec.mZ );
		T y = ( m [ 1 ] * vec.mX ) + ( m [ 4 ] * vec.mY ) + ( m [ 7 ] * vec.mZ );
		T z = ( m [ 2 ] * vec.mX ) + ( m [ 5 ] * vec.mY ) + ( m [ 8 ] * vec.mZ );
		vec.Init ( x, y, z );
	}
};

typedef TQMetaAffine3D < float > TQAffine3D;
