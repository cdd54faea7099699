// The graphics fixtures with the deck part started over the device.
#pragma once

#include "gfx/VEXOGfxFixture.h"
#include "gfx/VEXOGfxRenderFixture.h"
#include "gfx/deck/VEXODeck.h"
#include "gfx/deck/VEXODeckGfxState.h"
#include "gfx/deck/VXHGfxDeck.h"

//================================================================//
// VEXODeckFixture
//================================================================//
class VEXODeckFixture : public VEXOGfxFixture {
protected:
	void StartLayers () override {
		VXHGfxDeckContextInit ();
	}

	// Binds the shader a prop would draw the deck's items with: nothing is
	// drawn on a programmable context without one.
	void LoadDeckShader ( VEXODeck& deck ) {
		VEXODeckGfxState gfxState;
		deck.GetGfxState ( gfxState );
		if ( gfxState.mShader ) {
			this->mDevice->SetShader ( gfxState.mShader );
		}
	}
};

//================================================================//
// VEXODeckRenderFixture
//================================================================//
class VEXODeckRenderFixture : public VEXOGfxRenderFixture {
protected:
	void StartLayers () override {
		VXHGfxDeckContextInit ();
	}
};
