// VEXOFrameBuffer: a render target. The graphics device's default one wraps
// the GL frame buffer the host draws into; a frame-buffer texture is one
// that renders into a texture. Each frame it becomes current, clears, draws
// the renderables of its Lua render table in order and, once asked, reads
// its pixels back into an image. It also turns window rectangles (y down,
// in points) into GL pixels (y up).
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaRef.h"
#include "foundation/TQMetaRect.h"
#include "gfx/device/VEXOClearableView.h"

class VEXODrawContext;
class VEXOImage;

class VEXOFrameBuffer : public VEXOClearableView {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOFrameBuffer		();
					~VEXOFrameBuffer	() override;

	TQMetaRect < float > GetBufferRect	() const;
	uint32_t		GetBufferHeight		() const { return this->mBufferHeight; }
	float			GetBufferScale		() const { return this->mBufferScale; }
	uint32_t		GetBufferWidth		() const { return this->mBufferWidth; }
	uint32_t		GetGLFrameBufferID	() const { return this->mGLFrameBufferID; }
	uint32_t		GetLastDrawCount	() const { return this->mLastDrawCount; }
	// Reads the current GL frame buffer, top row first, into the image as RGBA.
	void			GrabImage			( VEXOImage& image );
	// Becomes current, clears, renders the render table and grabs the frame
	// when asked; the draw calls of all that are its last draw count.
	virtual void	Render				( VEXODrawContext& context );
	// Renders the renderables of the Lua render table at idx.
	static void		RenderTable			( VEXOLuaState& state, int idx, VEXODrawContext& context );
	void			SetBufferScale		( float scale ) { this->mBufferScale = scale; }
	void			SetBufferSize		( uint32_t width, uint32_t height );
	void			SetGLFrameBufferID	( uint32_t id ) { this->mGLFrameBufferID = id; }
	void			SetLandscape		( bool landscape ) { this->mLandscape = landscape; }
	TQMetaRect < float > WindowRectToDevice ( TQMetaRect < float > rect ) const;

private:
	// The grab of a frame that asked for one, and its callback.
	void			FinishFrame			();
	void			SetFrameImage		( VEXOImage* image );

	uint32_t		mBufferWidth = 0;
	uint32_t		mBufferHeight = 0;
	float			mBufferScale = 1.0f;
	bool			mLandscape = false;
	uint32_t		mGLFrameBufferID = 0;
	bool			mGrabNextFrame = false;
	VEXOImage*		mFrameImage = nullptr;	// Lua-retained until the grab
	VEXOLuaLocal	mOnFrameFinish;
	uint32_t		mLastDrawCount = 0;
	VEXOLuaRef		mRenderTable;
};
