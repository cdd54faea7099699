// VEXOPixelMap: whether an image's texels land on pixels one to one.
#include "gfx/device/VEXOPixelMap.h"

#include <cmath>

//----------------------------------------------------------------//
// Close enough that a glyph's last texel is read less than a 1/1000th of a
// texel off its centre: too little to move an 8-bit channel.
bool VEXOPixelMap::LandsTexelOnPixel ( float x, float y, float scale ) const {

	const float SCALE_SLACK = 1.0f / 65536.0f;
	const float CORNER_SLACK = 1.0f / 1024.0f;
	if ( !this->mPlain ) return false;

	float xx = fabsf ( this->mXX * scale );
	float xy = fabsf ( this->mXY * scale );
	float yx = fabsf ( this->mYX * scale );
	float yy = fabsf ( this->mYY * scale );
	bool straight = ( fabsf ( xx - 1.0f ) <= SCALE_SLACK ) && ( fabsf ( yy - 1.0f ) <= SCALE_SLACK ) && ( xy <= SCALE_SLACK ) && ( yx <= SCALE_SLACK );
	bool quarterTurn = ( fabsf ( xy - 1.0f ) <= SCALE_SLACK ) && ( fabsf ( yx - 1.0f ) <= SCALE_SLACK ) && ( xx <= SCALE_SLACK ) && ( yy <= SCALE_SLACK );
	if ( !straight && !quarterTurn ) return false;

	float pixelX = ( this->mXX * x ) + ( this->mYX * y ) + this->mX0;
	float pixelY = ( this->mXY * x ) + ( this->mYY * y ) + this->mY0;
	// NaN and the infinities fail both.
	return ( fabsf ( pixelX - nearbyintf ( pixelX )) <= CORNER_SLACK ) && ( fabsf ( pixelY - nearbyintf ( pixelY )) <= CORNER_SLACK );
}
