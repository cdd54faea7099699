/*
 * Checks the affine and 4x4 transforms against hand-worked points, against a scalar reference
 * product and against each other. Most tests build their matrices with ScRoTr from scale, angles
 * and translation, then push points through them. The exact comparisons after quarter turns depend
 * on the sine and cosine being exact at right angles, which is tested first.
 */
#include "foundation/TQFloat.h"
#include "foundation/TQMetaAffine3D.h"
#include "foundation/TQMetaMatrix4x4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

const float HALF_PI = TQFloat::PI * 0.5f;

TQMetaVec3D < float > Vec ( float x, float y, float z ) {
	TQMetaVec3D < float > vec;
	vec.Init ( x, y, z );
	return vec;
}

TQMetaAffine3D < float > ScRoTr ( float sx, float sy, float sz, float rx, float ry, float rz, float tx, float ty, float tz ) {
	TQMetaAffine3D < float > mtx;
	mtx.ScRoTr ( sx, sy, sz, rx, ry, rz, tx, ty, tz );
	return mtx;
}

void ExpectVecNear ( const TQMetaVec3D < float >& actual, float x, float y, float z, float tolerance = 1e-5f ) {
	EXPECT_NEAR ( actual.mX, x, tolerance );
	EXPECT_NEAR ( actual.mY, y, tolerance );
	EXPECT_NEAR ( actual.mZ, z, tolerance );
}

} // namespace

TEST ( TQFloat, RightAnglesAreExact ) {
	struct Case { float radians; float sine; float cosine; };
	const Case cases [] = {
		{ 0.0f, 0.0f, 1.0f },
		{ HALF_PI, 1.0f, 0.0f },
		{ TQFloat::PI, 0.0f, -1.0f },
	};
	for ( const Case& c : cases ) {
		// PI is rounded to a float, so an ordinary sine of it gives about -8.7e-8 instead of 0.
		// The exact comparison therefore needs right angles to be treated specially.
		EXPECT_EQ ( TQFloat::Sin ( c.radians ), c.sine ) << c.radians;
		EXPECT_EQ ( TQFloat::Cos ( c.radians ), c.cosine ) << c.radians;
	}
	// What ScRoTr takes for a zero angle without calling them.
	EXPECT_TRUE ( std::signbit ( TQFloat::Sin ( -0.0f )));
	EXPECT_FALSE ( std::signbit ( TQFloat::Sin ( 0.0f )));
	EXPECT_EQ ( TQFloat::Cos ( -0.0f ), 1.0f );
	EXPECT_NEAR ( TQFloat::Cot ( TQFloat::PI * 0.25f ), 1.0f, 1e-6f );
	EXPECT_EQ ( TQFloat::Sqrt ( 16.0f ), 4.0f );
}

TEST ( TQMetaAffine3D, QuarterTurnAboutZMapsAxesExactly ) {
	TQMetaAffine3D < float > mtx = ScRoTr ( 1, 1, 1, 0, 0, HALF_PI, 0, 0, 0 );

	TQMetaVec3D < float > xAxis = Vec ( 1, 0, 0 );
	TQMetaVec3D < float > yAxis = Vec ( 0, 1, 0 );
	mtx.TransformVec ( xAxis );
	mtx.TransformVec ( yAxis );

	EXPECT_EQ ( xAxis, Vec ( 0, 1, 0 ));
	EXPECT_EQ ( yAxis, Vec ( -1, 0, 0 ));
}

TEST ( TQMetaAffine3D, ScRoTrScalesThenRotatesXYZThenTranslates ) {
	// Scale x by 2, a quarter turn about x, then about y, then translate.
	TQMetaAffine3D < float > mtx = ScRoTr ( 2, 1, 1, HALF_PI, HALF_PI, 0, 10, 20, 30 );

	TQMetaVec3D < float > point = Vec ( 1, 0, 0 );
	mtx.Transform ( point );
	// (2, 0, 0): about x unchanged, about y to (0, 0, -2).
	ExpectVecNear ( point, 10, 20, 28 );

	point = Vec ( 0, 1, 0 );
	mtx.Transform ( point );
	// (0, 1, 0): about x to (0, 0, 1), about y to (1, 0, 0).
	ExpectVecNear ( point, 11, 20, 30 );
}

TEST ( TQMetaAffine3D, MultiplyAppliesFirstOperandFirst ) {
	TQMetaAffine3D < float > rotate = ScRoTr ( 1, 1, 1, 0, 0, HALF_PI, 0, 0, 0 );
	TQMetaAffine3D < float > translate = ScRoTr ( 1, 1, 1, 0, 0, 0, 5, 0, 0 );

	TQMetaAffine3D < float > rotateThenTranslate;
	rotateThenTranslate.Multiply ( rotate, translate );
	TQMetaVec3D < float > point = Vec ( 1, 0, 0 );
	rotateThenTranslate.Transform ( point );
	// The turn takes (1, 0, 0) to (0, 1, 0), and the move then adds 5 to x.
	ExpectVecNear ( point, 5, 1, 0 );

	TQMetaAffine3D < float > translateThenRotate;
	translateThenRotate.Multiply ( translate, rotate );
	point = Vec ( 1, 0, 0 );
	translateThenRotate.Transform ( point );
	// Now the move comes first, to (6, 0, 0), and the turn swings that whole distance onto y.
	ExpectVecNear ( point, 0, 6, 0 );
}

// The float product, column by column in lanes, against the scalar form,
// bit for bit over signed zeros and infinities (a NaN only as a NaN).
TEST ( TQMetaAffine3D, FloatMultiplyIsTheScalarProductBitForBit ) {
	// Besides the signed zeros, the products reach the edges of the float range: 1e30 * 1e30
	// overflows to infinity, -1e-30 squared underflows to zero, and infinity times zero gives a
	// NaN.
	const float values [] = { 0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -3.25f, 1e30f, -1e-30f, INFINITY, -INFINITY, NAN, 7.0f };
	const uint32_t count = sizeof ( values ) / sizeof ( values [ 0 ]);
	uint32_t seed = 1;

	for ( uint32_t round = 0; round < 20000; ++round ) {
		TQMetaAffine3D < float > a;
		TQMetaAffine3D < float > b;
		for ( uint32_t i = 0; i < 12; ++i ) {
			// The fixed start seed makes a failing round repeatable. The index comes from the
			// upper bits because the low bits of such a generator repeat after short periods.
			seed = seed * 1103515245u + 12345u;
			a.m [ i ] = values [( seed >> 16 ) % count ];
			seed = seed * 1103515245u + 12345u;
			b.m [ i ] = values [( seed >> 16 ) % count ];
		}

		float expected [ 12 ];
		// Elements are stored by column, m [ column * 3 + row ], with the translation in 9 to 11.
		// Each column of a is carried through b, so a acts first. The three terms are added from
		// left to right, and that order matters because float addition is not associative.
		for ( uint32_t column = 0; column < 4; ++column ) {
			const float* c = &a.m [ column * 3 ];
			for ( uint32_t row = 0; row < 3; ++row ) {
				expected [ column * 3 + row ] = ( b.m [ row ] * c [ 0 ]) + ( b.m [ 3 + row ] * c [ 1 ]) + ( b.m [ 6 + row ] * c [ 2 ]);
			}
		}
		// Only the translation column has an implied 1 in its fourth row, so only it takes b's
		// translation. Adding a zero to the other columns would not be harmless here: -0 + 0 gives
		// +0, which differs in its bits.
		for ( uint32_t row = 0; row < 3; ++row ) {
			expected [ 9 + row ] += b.m [ 9 + row ];
		}

		TQMetaAffine3D < float > product;
		product.Multiply ( a, b );
		for ( uint32_t i = 0; i < 12; ++i ) {
			if ( std::isnan ( expected [ i ])) {
				EXPECT_TRUE ( std::isnan ( product.m [ i ])) << round << " " << i;
			}
			else {
				// memcmp tells 0 from -0, which a float comparison treats as equal.
				EXPECT_EQ ( memcmp ( &expected [ i ], &product.m [ i ], sizeof ( float )), 0 ) << round << " " << i;
			}
		}
	}
}

TEST ( TQMetaAffine3D, InverseUndoesTheTransform ) {
	TQMetaAffine3D < float > mtx = ScRoTr ( 2, 3, 0.5f, 0.3f, 1.1f, 2.5f, 4, -7, 9 );
	TQMetaAffine3D < float > inverse;
	ASSERT_TRUE ( inverse.Inverse ( mtx ));

	TQMetaVec3D < float > point = Vec ( 1.5f, -2, 8 );
	mtx.Transform ( point );
	inverse.Transform ( point );
	ExpectVecNear ( point, 1.5f, -2, 8, 1e-4f );

	TQMetaAffine3D < float > product;
	product.Multiply ( mtx, inverse );
	TQMetaAffine3D < float > ident;
	ident.Ident ();
	for ( int i = 0; i < 12; ++i ) {
		EXPECT_NEAR ( product.m [ i ], ident.m [ i ], 1e-5f ) << i;
	}
}

TEST ( TQMetaAffine3D, InverseOfSingularMatrixFailsAndCopiesIt ) {
	// A y scale of 0 makes the second column all zeros, so the determinant is exactly 0 rather
	// than a small rounding remainder.
	TQMetaAffine3D < float > flat = ScRoTr ( 1, 0, 1, 0, 0, 0.5f, 3, 4, 5 );
	TQMetaAffine3D < float > inverse;
	// Starting from the identity shows that a failing Inverse overwrites its target with the
	// input.
	inverse.Ident ();

	EXPECT_FALSE ( inverse.Inverse ( flat ));
	for ( int i = 0; i < 12; ++i ) {
		EXPECT_EQ ( inverse.m [ i ], flat.m [ i ]) << i;
	}
}

TEST ( TQMetaAffine3D, TransformRectBoundsTheRotatedCorners ) {
	TQMetaAffine3D < float > mtx = ScRoTr ( 1, 1, 1, 0, 0, HALF_PI, 10, 0, 0 );
	TQMetaRect < float > rect;
	rect.Init ( 0, 0, 2, 1 );
	// The turn maps (x, y) to (-y, x), so x runs from -1 to 0 and, after the move by 10, from 9 to
	// 10, while y takes over the old x range 0 to 2.
	mtx.Transform ( rect );
	EXPECT_FLOAT_EQ ( rect.mXMin, 9 );
	EXPECT_FLOAT_EQ ( rect.mXMax, 10 );
	EXPECT_FLOAT_EQ ( rect.mYMin, 0 );
	EXPECT_FLOAT_EQ ( rect.mYMax, 2 );

	// Rotation preserves lengths, so the stretch gives back the three scales whatever the angles
	// are.
	TQMetaVec3D < float > stretch = ScRoTr ( 2, 3, 4, 0.7f, 0.2f, 1.9f, 0, 0, 0 ).GetStretch ();
	ExpectVecNear ( stretch, 2, 3, 4 );
}

TEST ( TQMetaMatrix4x4, MultiplyAndInverseMatchTheAffine ) {
	TQMetaAffine3D < float > a = ScRoTr ( 2, 1, 1, 0, 0, 0.4f, 1, 2, 3 );
	TQMetaAffine3D < float > b = ScRoTr ( 1, 3, 1, 0.9f, 0, 0, -4, 0, 1 );
	TQMetaAffine3D < float > ab;
	ab.Multiply ( a, b );

	TQMetaMatrix4x4 < float > ma, mb, mab;
	ma.Init ( a );
	mb.Init ( b );
	mab.Multiply ( ma, mb );

	TQMetaVec3D < float > affinePoint = Vec ( 1, -1, 2 );
	TQMetaVec3D < float > matrixPoint = affinePoint;
	ab.Transform ( affinePoint );
	mab.Transform ( matrixPoint );
	ExpectVecNear ( matrixPoint, affinePoint.mX, affinePoint.mY, affinePoint.mZ );

	TQMetaMatrix4x4 < float > inverse, product;
	ASSERT_TRUE ( inverse.Inverse ( mab ));
	product.Multiply ( mab, inverse );
	for ( int i = 0; i < 16; ++i ) {
		// In a 4x4 array of 16 elements the diagonal lies at 0, 5, 10 and 15, the multiples of 5.
		EXPECT_NEAR ( product.m [ i ], ( i % 5 == 0 ) ? 1.0f : 0.0f, 1e-5f ) << i;
	}
}

TEST ( TQMetaMatrix4x4, InverseOfSingularMatrixFailsAndCopiesIt ) {
	TQMetaMatrix4x4 < float > singular;
	singular.Ident ();
	// Element 10 is the z entry of the diagonal; without it the matrix flattens z and has no
	// inverse.
	singular.m [ 10 ] = 0;
	TQMetaMatrix4x4 < float > inverse;
	inverse.Ident ();
	EXPECT_FALSE ( inverse.Inverse ( singular ));
	for ( int i = 0; i < 16; ++i ) {
		EXPECT_EQ ( inverse.m [ i ], singular.m [ i ]) << i;
	}
}

TEST ( TQMetaMatrix4x4, ProjectDividesByW ) {
	TQMetaMatrix4x4 < float > mtx;
	mtx.Ident ();
	mtx.m [ 3 ] = 1;	// w = x + 1
	TQMetaVec3D < float > point = Vec ( 3, 8, 12 );
	mtx.Project ( point );
	// w is 3 + 1 = 4, so (3, 8, 12) becomes (0.75, 2, 3).
	ExpectVecNear ( point, 0.75f, 2, 3 );

	TQMetaVec4D < float > quad [ 4 ];
	for ( TQMetaVec4D < float >& vertex : quad ) {
		vertex.Init ( 1, 1, 0, 1 );
	}
	mtx.TransformQuad ( quad );
	// x = 1 gives w = 2, which TransformQuad stores without dividing by it. Looking at the last
	// vertex shows that the work reaches the end of the quad.
	EXPECT_EQ ( quad [ 3 ].mW, 2 );
}

TEST ( TQMetaMatrix4x4, RotateZAndIdentity ) {
	TQMetaMatrix4x4 < float > mtx;
	mtx.RotateZ ( HALF_PI );
	TQMetaVec3D < float > point = Vec ( 1, 0, 0 );
	mtx.Transform ( point );
	EXPECT_EQ ( point, Vec ( 0, 1, 0 ));

	mtx.RotateZ ( 0 );
	EXPECT_TRUE ( mtx.IsIdent ());
	// The identity test is exact: even a translation of 1e-30 in z must make it fail.
	mtx.m [ 14 ] = 1e-30f;
	EXPECT_FALSE ( mtx.IsIdent ());
}
