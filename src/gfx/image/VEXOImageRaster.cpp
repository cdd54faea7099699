// VEXOImage's raster drawing: lines, filled circles and filled rectangles,
// each clipped to the image before it touches a pixel.
#include "gfx/image/VEXOImage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The rows of the filled midpoint circle, each found on its own: the half
// width of the span a row gets is what the step-by-step algorithm (d = 1 - r,
// increments from 3 and -2r, horizontal spans between the symmetric points
// of each step, and the vertical diameter) leaves there, so a fill touches
// only the rows and columns of the image it covers. With k the step, the
// algorithm keeps y while (k + 1)^2 + y^2 - y - 3 < r^2, and lowers y by
// one otherwise; only its last step can fall short of that closed form.
class MidpointCircle {
public:

	explicit MidpointCircle ( int64_t radius ) : mRadius ( radius ) {
		// The last step: the first k from which k >= y.
		int64_t lo = 1;
		int64_t hi = std::max < int64_t >( radius, 1 );
		while ( lo < hi ) {
			int64_t mid = lo + (( hi - lo ) / 2 );
			if ( mid >= std::max ( this->Closed ( mid ), this->Closed ( mid - 1 ) - 1 )) {
				hi = mid;
			}
			else {
				lo = mid + 1;
			}
		}
		this->mLastStep = radius ? lo : 0;
	}

	// -1 for a row the circle does not reach.
	int64_t HalfWidth ( int64_t row ) const {

		if ( row > this->mRadius ) return -1;
		int64_t width = ( row == 0 ) ? this->mRadius : 0;
		if (( row >= 1 ) && ( row <= this->mLastStep )) {
			width = std::max ( width, this->Y ( row ));
		}
		// The steps whose y is this row put spans of their own x on it; the
		// last of them, the widest, from the closed form and then checked.
		int64_t n = ( this->mRadius * this->mRadius ) + 3 - ( row * row ) + row;
		int64_t step = ( n >= 1 ) ? ( int64_t )IntegerSqrt (( uint64_t )( n - 1 )) - 1 : -1;
		step = std::clamp < int64_t >( step, -1, this->mLastStep );
		while (( step < this->mLastStep ) && ( this->Y ( step + 1 ) >= row )) ++step;
		while (( step >= 0 ) && ( this->Y ( step ) < row )) --step;
		if (( step >= 0 ) && ( this->Y ( step ) == row )) {
			width = std::max ( width, step );
		}
		return width;
	}

private:

	// y at step k by the closed form: the largest y >= 0 with
	// y^2 - y < r^2 + 3 - (k + 1)^2, or -1; step 0 is the start, y = r.
	int64_t Closed ( int64_t step ) const {
		if ( step == 0 ) return this->mRadius;
		int64_t limit = ( this->mRadius * this->mRadius ) + 3 - (( step + 1 ) * ( step + 1 ));
		if ( limit <= 0 ) return -1;
		// y^2 - y <= limit - 1 is ( 2y - 1 )^2 <= 4 limit - 3, which fits 64 unsigned bits.
		return ( int64_t )(( 1 + IntegerSqrt (( 4 * ( uint64_t )limit ) - 3 )) / 2 );
	}

	static uint64_t IntegerSqrt ( uint64_t value ) {
		uint64_t root = ( uint64_t )sqrtl (( long double )value );
		while (( root > 0 ) && ( root > ( value / root ))) --root;
		while (( root + 1 ) <= ( value / ( root + 1 ))) ++root;
		return root;
	}

	int64_t Y ( int64_t step ) const {
		int64_t y = this->Closed ( step );
		if (( step == this->mLastStep ) && ( step > 0 )) {
			y = std::max ( y, this->Closed ( step - 1 ) - 1 );
		}
		return y;
	}

	int64_t		mRadius;
	int64_t		mLastStep;
};

} // namespace

//----------------------------------------------------------------//
// Bresenham's line; straight runs are clipped to the image first.
void VEXOImage::DrawLine ( int x0, int y0, int x1, int y1, uint32_t color ) {

	if ( y0 == y1 ) {
		if (( y0 < 0 ) || ( y0 >= ( int )this->mHeight )) return;
		int from = std::max ( std::min ( x0, x1 ), 0 );
		int to = std::min ( std::max ( x0, x1 ), ( int )this->mWidth - 1 );
		for ( int x = from; x <= to; ++x ) {
			this->SetColor ( x, y0, color );
		}
		return;
	}
	if ( x0 == x1 ) {
		if (( x0 < 0 ) || ( x0 >= ( int )this->mWidth )) return;
		int from = std::max ( std::min ( y0, y1 ), 0 );
		int to = std::min ( std::max ( y0, y1 ), ( int )this->mHeight - 1 );
		for ( int y = from; y <= to; ++y ) {
			this->SetColor ( x0, y, color );
		}
		return;
	}

	int64_t dx = std::abs (( int64_t )x1 - x0);
	int64_t dy = -std::abs (( int64_t )y1 - y0 );
	int stepX = ( x0 < x1 ) ? 1 : -1;
	int stepY = ( y0 < y1 ) ? 1 : -1;
	int64_t error = dx + dy;
	int64_t x = x0, y = y0;
	for ( ;; ) {
		this->SetColor (( uint32_t )x, ( uint32_t )y, color );
		if (( x == x1 ) && ( y == y1 )) break;
		int64_t twice = 2 * error;
		if ( twice >= dy ) {
			error += dy;
			x += stepX;
		}
		if ( twice <= dx ) {
			error += dx;
			y += stepY;
		}
	}
}

//----------------------------------------------------------------//
// The midpoint circle, filled as its spans are, row by row over only the
// rows the image has: a circle far larger than the image costs no more
// than filling the image.
void VEXOImage::FillCircle ( int x, int y, int radius, uint32_t color ) {

	if (( radius < 0 ) || ( this->mPixelFormat != TQColor::PIXEL_FMT_TRUECOLOR )) return;
	MidpointCircle circle ( radius );

	int64_t top = std::max < int64_t >(( int64_t )y - radius, 0 );
	int64_t bottom = std::min < int64_t >(( int64_t )y + radius, ( int64_t )this->mHeight - 1 );
	for ( int64_t row = top; row <= bottom; ++row ) {
		int64_t halfWidth = circle.HalfWidth ( std::abs ( row - y ));
		int64_t left = std::max < int64_t >(( int64_t )x - halfWidth, 0 );
		int64_t right = std::min < int64_t >(( int64_t )x + halfWidth, ( int64_t )this->mWidth - 1 );
		if (( halfWidth < 0 ) || ( left > right )) continue;
		TQIntRect span;
		span.Init (( int )left, ( int )row, ( int )right + 1, ( int )row + 1 );
		this->FillRect ( span, color );
	}
}

//----------------------------------------------------------------//
void VEXOImage::FillRect ( TQIntRect rect, uint32_t color ) {

	if ( color == 0 ) {
		this->ClearRect ( rect );
		return;
	}
	if (( this->mPixelFormat != TQColor::PIXEL_FMT_TRUECOLOR ) || !this->mBitmap ) return;
	rect.Bless ();
	this->GetRect ().Clip ( rect );

	uint32_t value = TQColor::ConvertFromRGBA ( color, this->mColorFormat );
	uint32_t bytesPerPixel = this->GetBytesPerPixel ();
	for ( int y = rect.mYMin; y < rect.mYMax; ++y ) {
		uint8_t* pixel = static_cast < uint8_t* >( this->GetRowAddr ( y )) + rect.mXMin * bytesPerPixel;
		for ( int x = rect.mXMin; x < rect.mXMax; ++x ) {
			pixel = static_cast < uint8_t* >( TQColor::WritePixel ( pixel, value, bytesPerPixel ));
		}
	}
}
