// What the graphics fixtures share: a context with the graphics layer (and
// the simulation layer below it) started, its device, and a frame of the
// device's own frame buffer.
#pragma once

#include "core/VEXOLuaFixture.h"
#include "gfx/VEXOFrameBuffer.h"
#include "gfx/VEXOGfxDevice.h"
#include "gfx/VXHGfx.h"

class VEXOGfxLayersFixture : public VEXOLuaFixture {
protected:

	// The layers the fixture starts; the fixtures of the layers above start theirs.
	virtual void StartLayers () {
		VXHGfxContextInit ();
	}

	// One frame as the render manager draws it with nothing in its buffer
	// table: the device's own frame buffer, counted.
	void RenderFrame () {
		if ( !this->mDevice->HasContext ()) return;
		this->mDevice->ResetDrawCount ();
		this->mDevice->GetDefaultFrameBuffer ()->Render ();
		this->mDevice->IncrementRenderCounter ();
	}

	VEXOGfxDevice*		mDevice = nullptr;
};
