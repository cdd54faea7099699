// VEXOBlendMode: the presets and the comparison the device's cache uses.
#include "gfx/device/VEXOBlendMode.h"

//----------------------------------------------------------------//
void VEXOBlendMode::SetBlend ( uint32_t preset ) {

	switch ( preset ) {
		case BLEND_NORMAL:
			// The colour is already multiplied by alpha, so 0.5 at alpha 0.5 over a frame of 0.4
			// gives 0.5 + 0.4 * 0.5 = 0.7.
			this->SetBlend ( TQGL_ONE, TQGL_ONE_MINUS_SRC_ALPHA );
			break;
		case BLEND_ADD:
			this->SetBlend ( TQGL_SRC_ALPHA, TQGL_ONE );
			break;
		case BLEND_MULTIPLY:
			this->SetBlend ( TQGL_DST_COLOR, TQGL_ZERO );
			break;
		default:
			break;
	}
	// Runs for every preset, so an equation set earlier with SetBlendEquation does not survive.
	this->mEquation = TQGL_FUNC_ADD;
}

//----------------------------------------------------------------//
void VEXOBlendMode::SetBlend ( uint32_t sourceFactor, uint32_t destFactor ) {

	this->mSourceFactor = sourceFactor;
	this->mDestFactor = destFactor;
}
