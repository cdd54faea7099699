// VEXOGfxPen: the pen and ambient colours and the final colour they make.
#include "gfx/device/VEXOGfxPen.h"

#include "gfx/device/VEXOShader.h"

#include <cstring>

//----------------------------------------------------------------//
void VEXOGfxPen::SetAmbientColor ( const TQColorVec& color ) {

	this->mAmbientColor = color;
	this->UpdateFinalColor ();
}

//----------------------------------------------------------------//
void VEXOGfxPen::SetAmbientColor ( float r, float g, float b, float a ) {

	this->SetAmbientColor ( TQColorVec ( r, g, b, a ));
}

//----------------------------------------------------------------//
// Props set their colour one after another, most often the one already
// set: the final colour then stands, and only the shader is told again.
void VEXOGfxPen::SetPenColor ( const TQColorVec& color ) {

	if ( memcmp ( &color, &this->mPenColor, sizeof ( TQColorVec )) == 0 ) {
		this->UpdateShaderPenColor ();
		return;
	}
	this->mPenColor = color;
	this->UpdateFinalColor ();
}

//----------------------------------------------------------------//
void VEXOGfxPen::SetPenColor ( float r, float g, float b, float a ) {

	this->SetPenColor ( TQColorVec ( r, g, b, a ));
}

//----------------------------------------------------------------//
void VEXOGfxPen::SetPenColor ( uint32_t color ) {

	this->SetPenColor ( TQColorVec ( color ));
}

//----------------------------------------------------------------//
// Colours never flush: each vertex carries its own. The packed colour
// clamps each channel to 0-1 (NaN as 0): scripts pass any number.
void VEXOGfxPen::UpdateFinalColor () {

	TQColorVec& color = this->mFinalColor;
	color = this->mPenColor;
	color.Modulate ( this->mAmbientColor );

	this->mFinalColor32 = color.PackRGBA ();
	this->UpdateShaderPenColor ();
}

//----------------------------------------------------------------//
void VEXOGfxPen::UpdateShaderPenColor () {

	if ( this->mBoundShader ) {
		const TQColorVec& color = this->mFinalColor;
		this->mBoundShader->UpdatePenColor ( color.mR, color.mG, color.mB, color.mA );
	}
}

//----------------------------------------------------------------//
VEXOGfxPen::VEXOGfxPen ( VEXOShader* const& boundShader ) :
	mBoundShader ( boundShader ) {

	this->mAmbientColor.Set ( 1.0f, 1.0f, 1.0f, 1.0f );
	this->mPenColor.Set ( 1.0f, 1.0f, 1.0f, 1.0f );
	this->mFinalColor.Set ( 1.0f, 1.0f, 1.0f, 1.0f );
}
