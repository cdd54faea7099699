// VEXODeckGfxState: the shader and texture a prop draws a deck's items with.
// The deck fills it first and the prop overrides it, so a value is only ever
// replaced by another value, never erased by a null.
#pragma once

class VEXOGfxState;
class VEXOShader;

class VEXODeckGfxState {
public:

	VEXOShader*		mShader = nullptr;
	VEXOGfxState*	mTexture = nullptr;

	//----------------------------------------------------------------//
	void SetShader ( VEXOShader* shader ) {
		if ( shader ) this->mShader = shader;
	}

	//----------------------------------------------------------------//
	void SetTexture ( VEXOGfxState* texture ) {
		if ( texture ) this->mTexture = texture;
	}
};
