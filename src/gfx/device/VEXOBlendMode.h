// VEXOBlendMode: how a drawn fragment is combined with the frame buffer, as
// the GL call layer's equation and factor codes. Props carry one, the
// graphics device caches the last one it handed to GL.
#pragma once

#include "foundation/TQGL.h"

#include <cstdint>

class VEXOBlendMode {
public:

	enum {
		BLEND_NORMAL,
		BLEND_ADD,
		BLEND_MULTIPLY,
	};

	// Premultiplied alpha.
	uint32_t		mEquation = TQGL_FUNC_ADD;
	uint32_t		mSourceFactor = TQGL_ONE;
	uint32_t		mDestFactor = TQGL_ONE_MINUS_SRC_ALPHA;

	//----------------------------------------------------------------//
	// Inline: the device asks it for every prop drawn.
	bool			IsSame				( const VEXOBlendMode& other ) const {
		return ( this->mEquation == other.mEquation ) && ( this->mSourceFactor == other.mSourceFactor ) && ( this->mDestFactor == other.mDestFactor );
	}
	// Draws a source of alpha 1 as it is: source alpha or one over one minus
	// source alpha, added.
	bool			IsSourceOver		() const {
		return ( this->mEquation == TQGL_FUNC_ADD ) && ( this->mDestFactor == TQGL_ONE_MINUS_SRC_ALPHA ) &&
			(( this->mSourceFactor == TQGL_SRC_ALPHA ) || ( this->mSourceFactor == TQGL_ONE ));
	}
	// Leaves the frame as it was where the source's alpha is 0: source alpha
	// over one minus source alpha, or over one, added.
	bool			KeepsFrameWhereTransparent () const {
		return ( this->mEquation == TQGL_FUNC_ADD ) && ( this->mSourceFactor == TQGL_SRC_ALPHA ) &&
			(( this->mDestFactor == TQGL_ONE_MINUS_SRC_ALPHA ) || ( this->mDestFactor == TQGL_ONE ));
	}
	// A preset outside the three keeps the factors; the equation becomes add.
	void			SetBlend			( uint32_t preset );
	void			SetBlend			( uint32_t sourceFactor, uint32_t destFactor );
	void			SetBlendEquation	( uint32_t equation ) { this->mEquation = equation; }
};
