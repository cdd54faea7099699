// VEXOPlatformSurfaceSDL: the drawing surface over an SDL2 window with an
// OpenGL ES context, hidden and on SDL's offscreen driver when headless.
// The frame buffer is the engine's own, so it may have more pixels than
// the window has points.
#pragma once

#include "platform/VEXOPlatformSurface.h"

class VEXOPlatformSurfaceSDL : public VEXOPlatformSurface {
public:
					~VEXOPlatformSurfaceSDL	() override;

	void			Close					() override;
	bool			CreateFrameBuffer		() override;
	void			DeleteFrameBuffer		() override;
	int				GetBufferHeight			() const override { return this->mFrameBuffer ? this->mHeight : 0; }
	int				GetBufferWidth			() const override { return this->mFrameBuffer ? this->mWidth : 0; }
	const std::string& GetError				() const override { return this->mError; }
	uint32_t		GetFrameBuffer			() const override { return this->mFrameBuffer; }
	unsigned long	GetNativeWindow			() const override;
	bool			IsPacedByDisplay		() const override { return this->mPacedByDisplay; }
	void			MakeCurrent				() override;
	bool			Open					( const Config& config ) override;
	bool			PollEvent				( VEXOSurfaceEvent& event ) override;
	void			Present					() override;
	bool			ReadPixels				( std::vector < uint8_t >& pixels ) override;
	void			ReleaseCurrent			() override;
	void			ReleaseThread			() override;

private:
	// Sets the error from what failed and SDL's reason, and closes.
	bool			Fail					( const std::string& what );
	void			WaitForLastFrame		();

	void*			mWindow = nullptr;
	void*			mContext = nullptr;
	void*			mFrameFence = nullptr;		// the end of the frame presented last
	bool			mIsES3 = false;				// blits and fences
	bool			mInitialized = false;
	bool			mHeadless = false;
	bool			mPacedByDisplay = false;
	bool			mDestroyReported = false;	// the window destroyed from outside, as QUIT
	int				mWidth = 0;			// of the frame buffer, in pixels
	int				mHeight = 0;
	uint32_t		mFrameBuffer = 0;
	uint32_t		mColorTexture = 0;
	uint32_t		mDepthBuffer = 0;
	std::string		mError;
};
