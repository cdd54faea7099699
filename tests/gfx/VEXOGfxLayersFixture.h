// What the graphics fixtures share: a context with the graphics layer's
// device part (and the simulation layer and image part below it) started,
// its device, and a frame of the device's own frame buffer. The fixtures of
// the parts and layers above start theirs instead.
#pragma once

#include "core/VEXOLuaFixture.h"
#include "gfx/device/VEXODrawContext.h"
#include "gfx/device/VEXOFrameBuffer.h"
#include "gfx/device/VEXOGfxDevice.h"
#include "gfx/device/VXHGfxDevice.h"

#include <memory>

class VEXOGfxLayersFixture : public VEXOLuaFixture {
protected:

	// The layers the fixture starts; the fixtures of the layers above start theirs.
	virtual void StartLayers () {
		VXHGfxDeviceContextInit ();
	}

	// One frame as the render manager draws it with nothing in its buffer
	// table: the device's own frame buffer, counted.
	void RenderFrame () {
		if ( !this->mDevice->HasContext ()) return;
		this->mDevice->ResetDrawCount ();
		VEXODrawContext context ( *this->mDevice );
		this->mDevice->GetDefaultFrameBuffer ()->Render ( context );
		this->mDevice->IncrementRenderCounter ();
	}

	// What a frame's pass hands the props and layers a test draws by hand.
	VEXODrawContext& DrawContext () {
		if ( !this->mDrawContext ) {
			this->mDrawContext.reset ( new VEXODrawContext ( *this->mDevice ));
		}
		return *this->mDrawContext;
	}

	VEXOGfxDevice*		mDevice = nullptr;

private:
	std::unique_ptr < VEXODrawContext > mDrawContext;
};
