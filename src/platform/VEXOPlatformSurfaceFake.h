// VEXOPlatformSurfaceFake: a drawing surface for tests. It records how it
// was opened, made current and presented, answers with what the test
// injects (whether opening and the frame buffer work, the events, the
// pixels) and needs no GL.
#pragma once

#include "platform/VEXOPlatformSurface.h"

#include <deque>

class VEXOPlatformSurfaceFake : public VEXOPlatformSurface {
public:

	// Injected answers
	bool							mOpenResult = true;
	bool							mFrameBufferResult = true;
	std::string						mError;
	uint32_t						mFrameBuffer = 1;
	bool							mPacedByDisplay = false;
	std::deque < VEXOSurfaceEvent >	mEvents;
	std::vector < uint8_t >			mPixels;

	// Recorded calls
	Config							mConfig;
	bool							mIsOpen = false;
	bool							mHasFrameBuffer = false;
	bool							mIsCurrent = false;
	uint32_t						mPresentCount = 0;

	//----------------------------------------------------------------//
	void			Close					() override;
	bool			CreateFrameBuffer		() override;
	void			DeleteFrameBuffer		() override { this->mHasFrameBuffer = false; }
	int				GetBufferHeight			() const override;
	int				GetBufferWidth			() const override;
	const std::string& GetError				() const override { return this->mError; }
	uint32_t		GetFrameBuffer			() const override { return this->mHasFrameBuffer ? this->mFrameBuffer : 0; }
	unsigned long	GetNativeWindow			() const override { return 0; }
	bool			IsPacedByDisplay		() const override { return this->mPacedByDisplay; }
	void			MakeCurrent				() override { this->mIsCurrent = this->mIsOpen; }
	bool			Open					( const Config& config ) override;
	bool			PollEvent				( VEXOSurfaceEvent& event ) override;
	void			Present					() override { ++this->mPresentCount; }
	bool			ReadPixels				( std::vector < uint8_t >& pixels ) override;
	void			ReleaseCurrent			() override { this->mIsCurrent = false; }
	void			ReleaseThread			() override { this->ReleaseCurrent (); }
};
