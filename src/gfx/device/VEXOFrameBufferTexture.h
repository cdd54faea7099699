// VEXOFrameBufferTexture: an off-screen render target that is also a
// texture: a GL framebuffer with optional colour, depth and stencil render
// buffers and a colour texture attached, so that a frame rendered into it
// can be sampled by props drawn into another frame buffer.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "gfx/device/VEXOFrameBuffer.h"
#include "gfx/device/VEXOTextureBase.h"

class VEXOFrameBufferTexture : public VEXOFrameBuffer, public VEXOTextureBase {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOFrameBufferTexture		();
					~VEXOFrameBufferTexture		() override;

	// A format of 0 means no such buffer. The GL objects are made at the
	// first render or bind.
	void			Init						( uint32_t width, uint32_t height, uint32_t colorFormat, uint32_t depthFormat, uint32_t stencilFormat );
	void			Render						( VEXODrawContext& context ) override;

protected:
	bool			IsRenewable					() override { return true; }
	bool			IsValid						() override { return this->GetGLFrameBufferID () != 0; }
	void			OnCreate					() override;
	void			OnDestroy					() override;
	void			OnInvalidate				() override;
	void			OnLoad						() override {}

private:
	// A render buffer of that format and the texture's size, or 0.
	uint32_t		CreateRenderbuffer			( uint32_t format );

	uint32_t		mColorBufferID = 0;
	uint32_t		mDepthBufferID = 0;
	uint32_t		mStencilBufferID = 0;
	uint32_t		mColorFormat = 0;
	uint32_t		mDepthFormat = 0;
	uint32_t		mStencilFormat = 0;
};
