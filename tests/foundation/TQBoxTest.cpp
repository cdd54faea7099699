/*
 * Checks boxes, planes and quads against results worked out by hand, and the box transform also
 * against a slower route through a prism. Two small helpers build the vectors and boxes. The
 * random comparison runs from a fixed seed, so it needs no outside data.
 */
#include "foundation/TQBox.h"
#include "foundation/TQFloat.h"
#include "foundation/TQPlane.h"
#include "foundation/TQPrism.h"
#include "foundation/TQQuad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

TQMetaVec3D < float > Vec ( float x, float y, float z ) {
	TQMetaVec3D < float > vec;
	vec.Init ( x, y, z );
	return vec;
}

// The corners are stored as given, without sorting, so a test can build an inverted box.
TQBox Box ( float x0, float y0, float z0, float x1, float y1, float z1 ) {
	TQBox box;
	box.mMin = Vec ( x0, y0, z0 );
	box.mMax = Vec ( x1, y1, z1 );
	return box;
}

} // namespace

TEST ( TQBox, InitFromEdgesPutsBottomAndBackInMin ) {
	TQBox box;
	box.Init ( -1, 4, 2, -3, 5, 6 );	// left, top, right, bottom, back, front
	EXPECT_EQ ( box.mMin, Vec ( -1, -3, 5 ));
	EXPECT_EQ ( box.mMax, Vec ( 2, 4, 6 ));
}

TEST ( TQBox, OverlapAndContainsAreInclusive ) {
	TQBox box = Box ( 0, 0, 0, 1, 1, 1 );
	struct Case { TQBox other; bool overlap; };
	const Case cases [] = {
		{ Box ( 1, 0, 0, 2, 1, 1 ), true },			// shares a face
		{ Box ( 1, 1, 1, 2, 2, 2 ), true },			// shares a corner
		{ Box ( 0.5f, 0.5f, 0.5f, 3, 3, 3 ), true },
		{ Box ( 1.01f, 0, 0, 2, 1, 1 ), false },
		{ Box ( 0, 0, -3, 1, 1, -0.01f ), false },
	};
	for ( const Case& c : cases ) {
		EXPECT_EQ ( box.Overlap ( c.other ), c.overlap ) << c.other.mMin.mX << " " << c.other.mMin.mZ;
	}
	EXPECT_TRUE ( box.Contains ( Vec ( 1, 0, 0.5f )));
	EXPECT_FALSE ( box.Contains ( Vec ( 1, 0, 1.5f )));
}

TEST ( TQBox, GrowBlessInflateAndMeasures ) {
	TQBox box;
	box.Init ( Vec ( 1, 1, 1 ));
	EXPECT_TRUE ( box.IsPoint ());
	// Growing starts from the point (1, 1, 1): the first call gives (-2, 1, 1) to (1, 3, 1), and
	// the second lowers the minimum to (-2, 0, -4). The sides are then 3, 3 and 5, hence the
	// volume of 45.
	box.Grow ( Vec ( -2, 3, 1 ));
	box.Grow ( Box ( 0, 0, -4, 0, 0, 0 ));
	EXPECT_EQ ( box.mMin, Vec ( -2, 0, -4 ));
	EXPECT_EQ ( box.mMax, Vec ( 1, 3, 1 ));
	EXPECT_FLOAT_EQ ( box.Volume (), 45 );
	EXPECT_EQ ( box.GetCenter (), Vec ( -0.5f, 1.5f, -1.5f ));
	// The 4 matches the coordinate farthest from zero, z = -4, and not the longest side, 5.
	EXPECT_FLOAT_EQ ( box.GetMaxExtent (), 4 );

	box.Inflate ( 1 );
	EXPECT_EQ ( box.mMin, Vec ( -3, -1, -5 ));

	TQBox inverted = Box ( 2, 0, 5, 1, 1, 4 );
	// Each axis is put in order on its own: x and z swap their ends, while y, already 0 to 1,
	// stays.
	inverted.Bless ();
	EXPECT_EQ ( inverted.mMin, Vec ( 1, 0, 4 ));
	EXPECT_EQ ( inverted.mMax, Vec ( 2, 1, 5 ));
}

TEST ( TQBox, GetRectByPlane ) {
	TQBox box = Box ( 1, 2, 3, 4, 5, 6 );
	struct Case { unsigned int plane; float xMin, xMax, yMin, yMax; };
	// ZY lays the box's z along the rectangle's x axis, 3 to 6. Plane 9 gives the same rectangle
	// as XY.
	const Case cases [] = {
		{ TQBox::PLANE_XY, 1, 4, 2, 5 },
		{ TQBox::PLANE_XZ, 1, 4, 3, 6 },
		{ TQBox::PLANE_ZY, 3, 6, 2, 5 },
		{ 9, 1, 4, 2, 5 },
	};
	for ( const Case& c : cases ) {
		TQMetaRect < float > rect = box.GetRect ( c.plane );
		EXPECT_EQ ( rect.mXMin, c.xMin ) << c.plane;
		EXPECT_EQ ( rect.mXMax, c.xMax ) << c.plane;
		EXPECT_EQ ( rect.mYMin, c.yMin ) << c.plane;
		EXPECT_EQ ( rect.mYMax, c.yMax ) << c.plane;
	}
}

TEST ( TQBox, TransformBoundsTheRotatedBox ) {
	TQMetaAffine3D < float > mtx;
	// A quarter turn about z takes (x, y) to (-y, x), and then x moves by 10. So y from 0 to 1
	// becomes x from 10 down to 9, and x from 0 to 2 becomes y.
	mtx.ScRoTr ( 1, 1, 1, 0, 0, TQFloat::PI * 0.5f, 10, 0, 0 );
	TQBox box = Box ( 0, 0, 0, 2, 1, 3 );
	box.Transform ( mtx );
	EXPECT_EQ ( box.mMin, Vec ( 9, 0, 0 ));
	EXPECT_EQ ( box.mMax, Vec ( 10, 2, 3 ));

	// Into another box, over whatever it held: the same bounds, the source
	// left as it was.
	const TQBox source = Box ( 0, 0, 0, 2, 1, 3 );
	// The old bounds enclose part of the result, so a transform that grew the target instead of
	// overwriting it would fail here.
	TQBox target = Box ( -5, -5, -5, 5, 5, 5 );
	target.Transform ( source, mtx );
	EXPECT_EQ ( target.mMin, box.mMin );
	EXPECT_EQ ( target.mMax, box.mMax );
	EXPECT_EQ ( source.mMax, Vec ( 2, 1, 3 ));
}

// The lanes of Transform against the prism it stands for, bit for bit: the
// signs of zeros, infinities and NaNs in the matrix or the box included (a
// NaN only as a NaN, whose payload the compiler's operand order picks).
TEST ( TQBox, TransformIsThePrismBoundedAgainBitForBit ) {
	const float inf = INFINITY;
	const float nan = NAN;
	const float values [] = { 0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -3.25f, 1e30f, -1e-30f, inf, -inf, nan, 7.0f };
	const uint32_t count = sizeof ( values ) / sizeof ( values [ 0 ]);

	uint32_t seed = 1;
	// The index comes from the upper bits because the low bits of such a generator repeat after
	// short periods.
	auto next = [ & ]() { seed = seed * 1103515245u + 12345u; return values [( seed >> 16 ) % count ]; };

	for ( uint32_t round = 0; round < 20000; ++round ) {
		// Mostly plain matrices and boxes, now and then a special value.
		TQMetaAffine3D < float > mtx;
		for ( float& entry : mtx.m ) {
			// Three rounds in four use plain entries from -1.5 to 1.5 in quarters; the fourth
			// draws from the table. The plain branch reads the seed without advancing it, so the
			// extra draw below keeps the entries from all being equal.
			entry = ( round % 4 ) ? ( float )(( int )( seed % 13 ) - 6 ) * 0.25f : next ();
			next ();
		}
		// The box draws from the table in every round, and its minimum may exceed its maximum.
		TQBox box = Box ( next (), next (), next (), next (), next (), next ());

		TQPrism prism;
		prism.Init ( box );
		prism.Transform ( mtx );
		TQBox expected;
		expected.Init ( prism );
		TQBox actual;
		actual.Transform ( box, mtx );

		// Both pointers run over six floats, so mMax must follow mMin directly: 0 to 2 are the
		// minimum, 3 to 5 the maximum.
		const float* want = &expected.mMin.mX;
		const float* got = &actual.mMin.mX;
		for ( uint32_t i = 0; i < 6; ++i ) {
			if ( std::isnan ( want [ i ])) {
				EXPECT_TRUE ( std::isnan ( got [ i ])) << round << " " << i;
			}
			else {
				// Comparing bytes tells -0 from 0, which == would treat as equal.
				EXPECT_EQ ( memcmp ( &want [ i ], &got [ i ], sizeof ( float )), 0 ) << round << " " << i << ": " << want [ i ] << " " << got [ i ];
			}
		}
	}
}

TEST ( TQPlane, NormalFollowsTheWindingAndFlips ) {
	TQPlane plane;
	plane.Init ( Vec ( 0, 0, 2 ), Vec ( 1, 0, 2 ), Vec ( 0, 1, 2 ));
	EXPECT_EQ ( plane.mNorm, Vec ( 0, 0, 1 ));
	// The distance is minus the dot product of the normal and a point on the plane: -(1 * 2).
	// Flipping negates both, so it stays the same plane.
	EXPECT_EQ ( plane.mDist, -2 );
	plane.Flip ();
	EXPECT_EQ ( plane.mNorm, Vec ( 0, 0, -1 ));
	EXPECT_EQ ( plane.mDist, 2 );
}

TEST ( TQQuad, ContainsForEitherWindingAndEdgesForOne ) {
	TQMetaRect < float > rect;
	rect.Init ( 0, 0, 2, 2 );
	TQQuad clockwise;
	clockwise.Init ( rect );
	TQQuad counterClockwise;
	for ( int i = 0; i < 4; ++i ) {
		// The same corners in reverse order give the opposite winding.
		counterClockwise.mV [ i ] = clockwise.mV [ 3 - i ];
	}

	EXPECT_TRUE ( clockwise.Contains ( 1, 1 ));
	EXPECT_TRUE ( counterClockwise.Contains ( 1, 1 ));
	EXPECT_FALSE ( clockwise.Contains ( 3, 1 ));
	EXPECT_FALSE ( counterClockwise.Contains ( 3, 1 ));
	// On the edge x = 2 one edge's cross product is zero: inside for one
	// winding only.
	EXPECT_NE ( clockwise.Contains ( 2, 1 ), counterClockwise.Contains ( 2, 1 ));
}

TEST ( TQQuad, TransformAndBounds ) {
	TQMetaRect < float > rect;
	rect.Init ( 0, 0, 2, 1 );
	TQQuad quad;
	quad.Init ( rect );
	// Corner 0 is the rectangle's smallest x with its largest y.
	EXPECT_EQ ( quad.mV [ 0 ].mX, 0 );
	EXPECT_EQ ( quad.mV [ 0 ].mY, 1 );

	TQMetaAffine3D < float > mtx;
	// Scaling comes before the move: x from 0 to 2 becomes 0 to 4, then 1 to 5. Moving first would
	// give 2 to 6. The z offset of 5 does not reach the flat bounds.
	mtx.ScRoTr ( 2, 2, 1, 0, 0, 0, 1, 1, 5 );
	quad.Transform ( mtx );
	TQMetaRect < float > bounds = quad.GetBounds ();
	EXPECT_EQ ( bounds.mXMin, 1 );
	EXPECT_EQ ( bounds.mXMax, 5 );
	EXPECT_EQ ( bounds.mYMin, 1 );
	EXPECT_EQ ( bounds.mYMax, 3 );
}
