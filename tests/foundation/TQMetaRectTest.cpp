/*
 * Checks rectangle arithmetic on worked examples. In the clipping, constraining and fitting calls,
 * the object is the fixed frame and the argument is the rectangle changed in place. The cases
 * cover rectangles that fit, ones that are too large and frames with no width or height.
 */
#include "foundation/TQMetaRect.h"

#include <gtest/gtest.h>

namespace {

TQMetaRect < float > Rect ( float xMin, float yMin, float xMax, float yMax ) {
	TQMetaRect < float > rect;
	rect.Init ( xMin, yMin, xMax, yMax );
	return rect;
}

void ExpectRect ( const TQMetaRect < float >& rect, float xMin, float yMin, float xMax, float yMax ) {
	EXPECT_FLOAT_EQ ( rect.mXMin, xMin );
	EXPECT_FLOAT_EQ ( rect.mYMin, yMin );
	EXPECT_FLOAT_EQ ( rect.mXMax, xMax );
	EXPECT_FLOAT_EQ ( rect.mYMax, yMax );
}

} // namespace

TEST ( TQMetaRect, StoresXRangeBeforeYRange ) {
	TQMetaRect < float > rect = Rect ( 1, 2, 3, 4 );
	// Reads the members as one array, so their order in memory is part of the contract: both x
	// values, then both y values, although Init takes the two minimums first.
	const float* values = &rect.mXMin;
	EXPECT_EQ ( values [ 0 ], 1 );
	EXPECT_EQ ( values [ 1 ], 3 );
	EXPECT_EQ ( values [ 2 ], 2 );
	EXPECT_EQ ( values [ 3 ], 4 );
}

TEST ( TQMetaRect, ClipClampsEachEdge ) {
	TQMetaRect < float > rect = Rect ( -5, 2, 5, 20 );
	Rect ( 0, 0, 10, 10 ).Clip ( rect );
	ExpectRect ( rect, 0, 2, 5, 10 );
}

TEST ( TQMetaRect, ConstrainShiftsOrCentres ) {
	TQMetaRect < float > bounds = Rect ( 0, 0, 10, 10 );

	TQMetaRect < float > shifted = Rect ( -3, 8, 1, 12 );
	bounds.Constrain ( shifted );
	// The size stays 4 by 4: x moves by +3 and y by -2, just enough to get inside.
	ExpectRect ( shifted, 0, 6, 4, 10 );

	TQMetaRect < float > wide = Rect ( 100, 1, 120, 2 );
	bounds.Constrain ( wide );
	// A width of 20 cannot fit into 10, so x is centred on 5 and overhangs equally, while y
	// already fits and stays.
	ExpectRect ( wide, -5, 1, 15, 2 );
}

TEST ( TQMetaRect, ConstrainWithAspectShrinksKeepingShape ) {
	TQMetaRect < float > bounds = Rect ( 0, 0, 10, 10 );

	TQMetaRect < float > rect = Rect ( 0, 0, 40, 20 );
	bounds.ConstrainWithAspect ( rect );
	// The tighter ratio wins: 10 / 40 is less than 10 / 20, so 40 by 20 shrinks to 10 by 5.
	ExpectRect ( rect, 0, 5, 10, 10 );

	TQMetaRect < float > fits = Rect ( 8, 8, 12, 9 );
	bounds.ConstrainWithAspect ( fits );
	// 4 by 1 fits already, so it is only shifted, by -2 in x.
	ExpectRect ( fits, 6, 8, 10, 9 );

	TQMetaRect < float > anything = Rect ( 1, 1, 2, 2 );
	Rect ( 0, 0, 0, 10 ).ConstrainWithAspect ( anything );
	ExpectRect ( anything, 0, 0, 0, 0 );
}

TEST ( TQMetaRect, FitOutsideCoversAndCentres ) {
	TQMetaRect < float > rect = Rect ( 0, 0, 2, 1 );
	Rect ( 0, 0, 10, 10 ).FitOutside ( rect );
	// Covering takes the larger ratio, 10 / 1 over 10 / 2, which makes 20 by 10 centred on (5, 5).
	ExpectRect ( rect, -5, 0, 15, 10 );

	rect = Rect ( 0, 0, 2, 1 );
	Rect ( 0, 0, 0, 4 ).FitOutside ( rect );
	// With no width in the frame, the height alone sets the scale of 4.
	ExpectRect ( rect, -4, 0, 4, 4 );

	rect = Rect ( 0, 0, 2, 1 );
	Rect ( 3, 3, 3, 3 ).FitOutside ( rect );
	// A frame without any extent gives the zero rectangle at the origin, not one at (3, 3).
	ExpectRect ( rect, 0, 0, 0, 0 );
}

TEST ( TQMetaRect, GetIntersectionOfLinesWithTheBorder ) {
	TQMetaRect < float > square = Rect ( -1, -1, 1, 1 );
	TQMetaVec2D < float > a, b, point, direction;

	struct Case { float px, py, dx, dy; bool hit; float ax, ay, bx, by; };
	const Case cases [] = {
		{ 0, 0.5f, 1, 0, true, -1, 0.5f, 1, 0.5f },		// horizontal
		{ 0.25f, 5, 0, -1, true, 0.25f, -1, 0.25f, 1 },	// vertical
		{ 0, 0, 1, 1, true, -1, -1, 1, 1 },				// diagonal through corners
		{ 0, 0.5f, 2, 1, true, -1, 0, 1, 1 },			// left side, then the top right corner
		{ 0, 3, 1, 0, false, 0, 0, 0, 0 },				// horizontal above
		{ 5, 0, 1, 1, false, 0, 0, 0, 0 },				// misses a corner
		{ 0, 0, 0, 0, false, 0, 0, 0, 0 },				// no direction
	};
	for ( const Case& c : cases ) {
		// The point only fixes where the line runs, which extends both ways: (0.25, 5) lies
		// outside the square and still hits it.
		point.Init ( c.px, c.py );
		direction.Init ( c.dx, c.dy );
		ASSERT_EQ ( square.GetIntersection ( point, direction, a, b ), c.hit ) << c.px << "," << c.py << " d " << c.dx << "," << c.dy;
		if ( c.hit ) {
			EXPECT_FLOAT_EQ ( a.mX, c.ax );
			EXPECT_FLOAT_EQ ( a.mY, c.ay );
			EXPECT_FLOAT_EQ ( b.mX, c.bx );
			EXPECT_FLOAT_EQ ( b.mY, c.by );
		}
	}
}

TEST ( TQMetaRect, GrowAndBlessOnIntegerRects ) {
	TQMetaRect < int > rect;
	rect.Init ( 5, 5, 1, 1 );
	rect.Bless ();
	EXPECT_EQ ( rect.mXMin, 1 );
	EXPECT_EQ ( rect.mXMax, 5 );
	TQMetaVec2D < int > point;
	point.Init ( -2, 9 );
	rect.Grow ( point );
	EXPECT_EQ ( rect.mXMin, -2 );
	EXPECT_EQ ( rect.mYMax, 9 );
	// x grew from 1..5 to -2..5; the width is the plain difference 7, with no extra 1 for
	// integers.
	EXPECT_EQ ( rect.Width (), 7 );
}
