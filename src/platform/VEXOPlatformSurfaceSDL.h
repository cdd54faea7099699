// VEXOPlatformSurfaceSDL: the drawing surface over an SDL2 window with an
// OpenGL ES context, hidden and on SDL's offscreen driver when headless.
#pragma once

#include "platform/VEXOPlatformSurface.h"

class VEXOPlatformSurfaceSDL : public VEXOPlatformSurface {
public:
					~VEXOPlatformSurfaceSDL	() override;

	void			Close					() override;
	int				GetBufferHeight			() const override { return this->mHeight; }
	int				GetBufferWidth			() const override { return this->mWidth; }
	const std::string& GetError				() const override { return this->mError; }
	uint32_t		GetFrameBuffer			() const override { return this->mFrameBuffer; }
	float			GetScale				() const override { return this->mScale; }
	bool			Open					( const Config& config ) override;
	bool			PollEvent				( VEXOSurfaceEvent& event ) override;
	void			Present					() override;
	bool			ReadPixels				( std::vector < uint8_t >& pixels ) override;

private:
	// Sets the error from what failed and SDL's reason, and closes.
	bool			Fail					( const std::string& what );
	bool			MakeFrameBuffer			();

	void*			mWindow = nullptr;
	void*			mContext = nullptr;
	void*			mBlitFramebuffer = nullptr;
	bool			mInitialized = false;
	bool			mHeadless = false;
	int				mWidth = 0;
	int				mHeight = 0;
	float			mScale = 1.0f;
	uint32_t		mFrameBuffer = 0;
	uint32_t		mColorTexture = 0;
	uint32_t		mDepthBuffer = 0;
	std::string		mError;
};
