// VEXODrawContext: what one frame draws with, handed down the render pass
// from the render manager to every frame buffer, layer and prop: the device,
// and the count of layer passes that have reset it during the frame.
#pragma once

#include <cstdint>

class VEXOGfxDevice;

class VEXODrawContext {
public:

	//----------------------------------------------------------------//
	explicit		VEXODrawContext		( VEXOGfxDevice& device ) : mDevice ( device ) {}

					VEXODrawContext		( const VEXODrawContext& ) = delete;
	VEXODrawContext& operator=			( const VEXODrawContext& ) = delete;

	VEXOGfxDevice&	GetDevice			() const { return this->mDevice; }
	// A layer pass resets the device and counts itself; an outer pass
	// compares the count around each prop it draws, and a change means a
	// layer drawn inside it reset the device, whose state it loads again.
	uint32_t		GetLayerPasses		() const { return this->mLayerPasses; }
	void			CountLayerPass		() { ++this->mLayerPasses; }

private:
	VEXOGfxDevice&	mDevice;
	uint32_t		mLayerPasses = 0;
};
