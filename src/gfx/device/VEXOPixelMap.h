// VEXOPixelMap: where quads land in a frame buffer's pixels, as far as a 2D
// map tells: pixel x = mXX * x + mYX * y + mX0, pixel y = mXY * x + mYY * y
// + mY0, in GL's pixels; not plain under a perspective. The glyph quads ask
// it whether they may leave out the blank texels linear filtering needs.
#pragma once

//================================================================//
// VEXOPixelMap
//================================================================//
class VEXOPixelMap {
public:

	bool	mPlain = false;
	float	mXX = 0.0f;
	float	mXY = 0.0f;
	float	mYX = 0.0f;
	float	mYY = 0.0f;
	float	mX0 = 0.0f;
	float	mY0 = 0.0f;

	//----------------------------------------------------------------//
	// Whether an image of texels scale units wide, its corner at (x, y),
	// lands texel on pixel: each axis onto one pixel axis at one pixel a
	// texel, the corner on a pixel's corner. Linear filtering then reads
	// each texel at its centre alone, as nearest does.
	bool	LandsTexelOnPixel	( float x, float y, float scale ) const;
};
