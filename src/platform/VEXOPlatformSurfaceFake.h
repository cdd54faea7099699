// VEXOPlatformSurfaceFake: a drawing surface for tests. It records how it
// was opened and presented, answers with what the test injects (whether
// opening works, the events, the pixels) and needs no GL.
#pragma once

#include "platform/VEXOPlatformSurface.h"

#include <deque>

class VEXOPlatformSurfaceFake : public VEXOPlatformSurface {
public:

	// Injected answers
	bool							mOpenResult = true;
	std::string						mError;
	uint32_t						mFrameBuffer = 1;
	float							mScale = 1.0f;
	std::deque < VEXOSurfaceEvent >	mEvents;
	std::vector < uint8_t >			mPixels;

	// Recorded calls
	Config							mConfig;
	bool							mIsOpen = false;
	uint32_t						mPresentCount = 0;

	//----------------------------------------------------------------//
	void			Close					() override { this->mIsOpen = false; }
	int				GetBufferHeight			() const override { return ( int )( this->mConfig.mHeight * this->mScale ); }
	int				GetBufferWidth			() const override { return ( int )( this->mConfig.mWidth * this->mScale ); }
	const std::string& GetError				() const override { return this->mError; }
	uint32_t		GetFrameBuffer			() const override { return this->mFrameBuffer; }
	float			GetScale				() const override { return this->mScale; }
	bool			Open					( const Config& config ) override;
	bool			PollEvent				( VEXOSurfaceEvent& event ) override;
	void			Present					() override { ++this->mPresentCount; }
	bool			ReadPixels				( std::vector < uint8_t >& pixels ) override;
};
