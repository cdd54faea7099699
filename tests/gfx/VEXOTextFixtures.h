// The graphics fixtures with the text part started over the device.
#pragma once

#include "gfx/VEXOGfxFixture.h"
#include "gfx/VEXOGfxRenderFixture.h"
#include "gfx/text/VXHGfxText.h"

//================================================================//
// VEXOTextFixture
//================================================================//
class VEXOTextFixture : public VEXOGfxFixture {
protected:
	// Replaces the base's device start rather than adding to it, so this one call must also leave
	// the device global that SetUp fetches next.
	void StartLayers () override {
		VXHGfxTextContextInit ();
	}
};

//================================================================//
// VEXOTextRenderFixture
//================================================================//
class VEXOTextRenderFixture : public VEXOGfxRenderFixture {
protected:
	// SetUp calls this once the headless context is made and before Attach, which already needs
	// the device.
	void StartLayers () override {
		VXHGfxTextContextInit ();
	}
};
