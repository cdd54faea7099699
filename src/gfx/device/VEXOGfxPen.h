// VEXOGfxPen: the colour the device writes with each vertex: the pen colour
// modulated by the ambient colour, and packed. The bound shader hears of
// every pen colour set.
#pragma once

#include "foundation/TQColorVec.h"

#include <cstdint>

class VEXOShader;

//================================================================//
// VEXOGfxPen
//================================================================//
class VEXOGfxPen {
public:

	//----------------------------------------------------------------//
	uint32_t		GetFinalColor32			() const { return this->mFinalColor32; }
	const TQColorVec& GetFinalColor			() const { return this->mFinalColor; }
	const TQColorVec& GetPenColor			() const { return this->mPenColor; }
	void			SetAmbientColor			( const TQColorVec& color );
	void			SetAmbientColor			( float r, float g, float b, float a );
	void			SetPenColor				( const TQColorVec& color );
	void			SetPenColor				( float r, float g, float b, float a );
	void			SetPenColor				( uint32_t color );

protected:
	// The device's bound shader, which it keeps.
	explicit		VEXOGfxPen				( VEXOShader* const& boundShader );

	// Written by the device with every vertex.
	uint32_t			mFinalColor32 = 0xFFFFFFFF;

private:
	void			UpdateFinalColor		();
	void			UpdateShaderPenColor	();

	TQColorVec			mAmbientColor;
	TQColorVec			mPenColor;
	TQColorVec			mFinalColor;

	VEXOShader* const&	mBoundShader;
};
