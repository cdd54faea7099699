// The graphics fixtures with the scene layer set up as well, as the host sets
// it up: its classes, the render manager and VXHSimRender.
#pragma once

#include "gfx/VEXOGfxFixture.h"
#include "gfx/VEXOGfxRenderFixture.h"
#include "scene/VXHScene.h"

//================================================================//
// VEXOSceneFixture
//================================================================//
class VEXOSceneFixture : public VEXOGfxFixture {
protected:
	void StartLayers () override {
		VXHSceneContextInit ();
	}
};

//================================================================//
// VEXOSceneRenderFixture
//================================================================//
class VEXOSceneRenderFixture : public VEXOGfxRenderFixture {
protected:
	void StartLayers () override {
		VXHSceneContextInit ();
	}
};
