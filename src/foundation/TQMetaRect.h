// TQMetaRect: an axis-aligned rectangle stored as x minimum, x maximum,
// y minimum, y maximum (in that order), for bounds, viewports and scissors.
#pragma once

#include "foundation/TQMetaVec2D.h"

template < typename T >
class TQMetaRect {
public:

	T mXMin;
	T mXMax;
	T mYMin;
	T mYMax;

	//----------------------------------------------------------------//
	// Arguments come in the order scripts use: x min, y min, x max, y max.
	void Init ( T xMin, T yMin, T xMax, T yMax ) {
		mXMin = xMin;
		mXMax = xMax;
		mYMin = yMin;
		mYMax = yMax;
	}

	//----------------------------------------------------------------//
	void Init ( const TQMetaVec2D < T >& point ) {
		mXMin = mXMax = point.mX;
		mYMin = mYMax = point.mY;
	}

	//----------------------------------------------------------------//
	// A rect of the given size centred on a point.
	void InitCentered ( T centerX, T centerY, T width, T height ) {
		T halfWidth = width / 2;
		T halfHeight = height / 2;
		mXMin = centerX - halfWidth;
		mXMax = centerX + halfWidth;
		mYMin = centerY - halfHeight;
		mYMax = centerY + halfHeight;
	}

	//----------------------------------------------------------------//
	// Swaps the edges of each axis whose minimum is above its maximum.
	void Bless () {
		if ( mXMin > mXMax ) {
			T swap = mXMin;
			mXMin = mXMax;
			mXMax = swap;
		}
		if ( mYMin > mYMax ) {
			T swap = mYMin;
			mYMin = mYMax;
			mYMax = swap;
		}
	}

	//----------------------------------------------------------------//
	T Width () const {
		return mXMax - mXMin;
	}

	//----------------------------------------------------------------//
	T Height () const {
		return mYMax - mYMin;
	}

	//----------------------------------------------------------------//
	void Grow ( const TQMetaVec2D < T >& point ) {
		if ( point.mX < mXMin ) mXMin = point.mX;
		if ( point.mX > mXMax ) mXMax = point.mX;
		if ( point.mY < mYMin ) mYMin = point.mY;
		if ( point.mY > mYMax ) mYMax = point.mY;
	}

	//----------------------------------------------------------------//
	void Grow ( const TQMetaRect < T >& rect ) {
		if ( rect.mXMin < mXMin ) mXMin = rect.mXMin;
		if ( rect.mXMax > mXMax ) mXMax = rect.mXMax;
		if ( rect.mYMin < mYMin ) mYMin = rect.mYMin;
		if ( rect.mYMax > mYMax ) mYMax = rect.mYMax;
	}

	//----------------------------------------------------------------//
	// Clamps each edge of rect into this rect.
	void Clip ( TQMetaRect < T >& rect ) const {
		rect.mXMin = ClampInto ( rect.mXMin, mXMin, mXMax );
		rect.mXMax = ClampInto ( rect.mXMax, mXMin, mXMax );
		rect.mYMin = ClampInto ( rect.mYMin, mYMin, mYMax );
		rect.mYMax = ClampInto ( rect.mYMax, mYMin, mYMax );
	}

	//----------------------------------------------------------------//
	// Moves rect inside this rect without resizing it; on an axis where rect
	// is at least as large as this rect, it is centred instead.
	void Constrain ( TQMetaRect < T >& rect ) const {
		ConstrainSpan ( rect.mXMin, rect.mXMax, mXMin, mXMax );
		ConstrainSpan ( rect.mYMin, rect.mYMax, mYMin, mYMax );
	}

	//----------------------------------------------------------------//
	// Like Constrain, but a rect too large to fit is first shrunk about its
	// centre, keeping its aspect, until it spans this rect on one axis.
	void ConstrainWithAspect ( TQMetaRect < T >& rect ) const {

		T width = this->Width ();
		T height = this->Height ();

		if (( width == 0 ) || ( height == 0 )) {
			rect.Init ( 0, 0, 0, 0 );
			return;
		}

		T rectWidth = rect.Width ();
		T rectHeight = rect.Height ();

		if (( rectWidth > width ) || ( rectHeight > height )) {

			// Cross-multiplied aspect comparison: no division by a zero height.
			bool relativelyWider = ( rectWidth * height ) > ( width * rectHeight );
			T scale = relativelyWider ? ( width / rectWidth ) : ( height / rectHeight );

			rect.InitCentered ( rect.mXMin + ( rectWidth / 2 ), rect.mYMin + ( rectHeight / 2 ), rectWidth * scale, rectHeight * scale );
		}
		this->Constrain ( rect );
	}

	//----------------------------------------------------------------//
	// Resizes rect, keeping its aspect, to the smallest size that covers this
	// rect, and centres it on this rect. An axis on which either rect has no
	// extent cannot decide the scale; with no deciding axis rect becomes zero.
	void FitOutside ( TQMetaRect < T >& rect ) const {

		T width = this->Width ();
		T height = this->Height ();
		T rectWidth = rect.Width ();
		T rectHeight = rect.Height ();

		T scaleX = (( width != 0 ) && ( rectWidth != 0 )) ? ( width / rectWidth ) : 0;
		T scaleY = (( height != 0 ) && ( rectHeight != 0 )) ? ( height / rectHeight ) : 0;
		T scale = ( scaleX > scaleY ) ? scaleX : scaleY;

		if ( scale == 0 ) {
			rect.Init ( 0, 0, 0, 0 );
			return;
		}

		rect.InitCentered ( mXMin + ( width / 2 ), mYMin + ( height / 2 ), rectWidth * scale, rectHeight * scale );
	}

	//----------------------------------------------------------------//
	// Where the infinite line through point along direction crosses the
	// border of this rect; false when it misses or the direction is zero.
	bool GetIntersection ( const TQMetaVec2D < T >& point, const TQMetaVec2D < T >& direction, TQMetaVec2D < T >& a, TQMetaVec2D < T >& b ) const {

		if (( direction.mX == 0 ) && ( direction.mY == 0 )) return false;

		if ( direction.mY == 0 ) {
			if (( point.mY < mYMin ) || ( point.mY > mYMax )) return false;
			a.Init ( mXMin, point.mY );
			b.Init ( mXMax, point.mY );
			return true;
		}

		if ( direction.mX == 0 ) {
			if (( point.mX < mXMin ) || ( point.mX > mXMax )) return false;
			a.Init ( point.mX, mYMin );
			b.Init ( point.mX, mYMax );
			return true;
		}

		TQMetaVec2D < T > hits [ 2 ];
		unsigned int hitCount = 0;

		T slopeY = direction.mY / direction.mX;
		T slopeX = direction.mX / direction.mY;

		T y = point.mY + ( slopeY * ( mXMin - point.mX ));
		if (( y >= mYMin ) && ( y <= mYMax )) {
			hits [ hitCount++ ].Init ( mXMin, y );
		}

		y = point.mY + ( slopeY * ( mXMax - point.mX ));
		if (( y >= mYMin ) && ( y <= mYMax )) {
			hits [ hitCount++ ].Init ( mXMax, y );
		}

		if ( hitCount < 2 ) {
			T x = point.mX + ( slopeX * ( mYMin - point.mY ));
			if (( x >= mXMin ) && ( x <= mXMax )) {
				hits [ hitCount++ ].Init ( x, mYMin );
			}
		}

		if ( hitCount < 2 ) {
			T x = point.mX + ( slopeX * ( mYMax - point.mY ));
			if (( x >= mXMin ) && ( x <= mXMax )) {
				hits [ hitCount++ ].Init ( x, mYMax );
			}
		}

		if ( hitCount < 2 ) return false;

		a = hits [ 0 ];
		b = hits [ 1 ];
		return true;
	}

	//----------------------------------------------------------------//
	bool operator == ( const TQMetaRect < T >& other ) const {
		return ( mXMin == other.mXMin ) && ( mXMax == other.mXMax ) && ( mYMin == other.mYMin ) && ( mYMax == other.mYMax );
	}

private:

	//----------------------------------------------------------------//
	static T ClampInto ( T value, T min, T max ) {
		return ( value < min ) ? min : (( value > max ) ? max : value );
	}

	//----------------------------------------------------------------//
	static void ConstrainSpan ( T& spanMin, T& spanMax, T min, T max ) {

		T size = spanMax - spanMin;
		if ( size >= ( max - min )) {
			T center = min + (( max - min ) / 2 );
			spanMin = center - ( size / 2 );
			spanMax = spanMin + size;
		}
		else if ( spanMin < min ) {
			spanMin = min;
			spanMax = min + size;
		}
		else if ( spanMax > max ) {
			spanMax = max;
			spanMin = max - size;
		}
	}
};

typedef TQMetaRect < float > TQRect;
typedef TQMetaRect < int > TQIntRect;
