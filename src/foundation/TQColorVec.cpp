// TQColorVec: float colours.
#include "foundation/TQColorVec.h"

#include "foundation/TQColor.h"

//----------------------------------------------------------------//
TQColorVec::TQColorVec ( float r, float g, float b, float a ) {
	this->Set ( r, g, b, a );
}

//----------------------------------------------------------------//
TQColorVec::TQColorVec ( uint32_t rgba ) {
	this->SetRGBA ( rgba );
}

//----------------------------------------------------------------//
void TQColorVec::Add ( const TQColorVec& other ) {
	// Nothing is clamped here, so sums may pass 1 and stay that way until PackRGBA clamps them:
	// 0.75 + 0.5 is held as 1.25 and packs as 255.
	mR += other.mR;
	mG += other.mG;
	mB += other.mB;
	mA += other.mA;
}

//----------------------------------------------------------------//
void TQColorVec::Modulate ( const TQColorVec& other ) {
	// Alpha is scaled like the colour channels, so modulating by (1, 1, 1, 0.5) halves the opacity
	// and leaves the colour alone.
	mR *= other.mR;
	mG *= other.mG;
	mB *= other.mB;
	mA *= other.mA;
}

//----------------------------------------------------------------//
uint32_t TQColorVec::PackRGBA () const {
	// Truncation rounds down: 0.5 x 255 = 127.5 packs as 127.
	return TQColor::PackRGBA ( mR, mG, mB, mA );
}

//----------------------------------------------------------------//
void TQColorVec::Set ( float r, float g, float b, float a ) {
	mR = r;
	mG = g;
	mB = b;
	mA = a;
}

//----------------------------------------------------------------//
void TQColorVec::SetRGBA ( uint32_t rgba ) {
	// Red is the low byte, so 0xFF0000FF unpacks to (1, 0, 0, 1).
	mR = ( float )( rgba & 0xFF ) / 255.0f;
	mG = ( float )(( rgba >> 8 ) & 0xFF ) / 255.0f;
	mB = ( float )(( rgba >> 16 ) & 0xFF ) / 255.0f;
	mA = ( float )(( rgba >> 24 ) & 0xFF ) / 255.0f;
}
