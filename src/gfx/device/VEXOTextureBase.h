// VEXOTextureBase: a GL texture object with its size, sampling filters and
// wrap mode, uploaded from an image or from the data of a PVR file, its
// memory reported to the graphics device. File textures, image textures and
// frame-buffer textures build on it.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/STLString.h"
#include "foundation/TQGL.h"
#include "foundation/TQMetaRect.h"
#include "gfx/device/VEXOGfxResource.h"

class VEXOGfxDevice;
class VEXOImage;

class VEXOTextureBase : public VEXOGfxResource {
	VEXO_LUA_BASE_CLASS
public:

	//----------------------------------------------------------------//
					VEXOTextureBase			();
					~VEXOTextureBase		() override;

	// Both answer whether a GL texture was made; a failure leaves none.
	bool			CreateTextureFromImage	( const VEXOImage& image );
	bool			CreateTextureFromPVR	( const void* data, uint32_t size );
	uint32_t		GetGLTextureID			() const { return this->mGLTexID; }
	uint32_t		GetHeight				() const { return this->mHeight; }
	uint32_t		GetMemorySize			() const { return this->mTextureSize; }
	uint32_t		GetMagFilter			() const { return this->mMagFilter; }
	uint32_t		GetMinFilter			() const { return this->mMinFilter; }
	uint32_t		GetWidth				() const { return this->mWidth; }
	uint32_t		GetWrap					() const { return this->mWrap; }
	bool			IsOpaque				() const override { return this->mOpaque; }
	bool			LoadGfxState			( VEXOGfxDevice& device ) override;
	// The name log lines give the texture.
	void			SetDebugName			( const STLString& name ) { this->mDebugName = name; }
	void			SetFilter				( uint32_t min, uint32_t mag );
	// Both reach GL at the next bind.
	void			SetWrap					( bool repeat );
	// Brings the GL texture up to date with a rectangle of the image; an
	// image of another size or format makes a new texture instead.
	void			UpdateTextureFromImage	( const VEXOImage& image, TQIntRect rect );

protected:
	void			OnBind					() override;
	void			OnClear					() override;
	void			OnDestroy				() override;
	void			OnInvalidate			() override;
	bool			IsValid					() override { return this->mGLTexID != 0; }

	// A texture object made and bound; 0 when GL gave none.
	uint32_t		BeginTexture			();
	void			SetSize					( uint32_t width, uint32_t height );

	STLString		mDebugName;
	uint32_t		mGLTexID = 0;
	uint32_t		mWidth = 0;
	uint32_t		mHeight = 0;
	uint32_t		mMinFilter = TQGL_LINEAR;
	uint32_t		mMagFilter = TQGL_NEAREST;
	uint32_t		mWrap = TQGL_CLAMP_TO_EDGE;
	uint32_t		mGLPixelFormat = 0;
	uint32_t		mGLPixelType = 0;
	uint32_t		mTextureSize = 0;
	// Made from an opaque image, and changed since only by whole images.
	bool			mOpaque = false;
	bool			mIsDirty = false;

private:
	// After an upload: true when GL reported an error (logged), the texture
	// then deleted at once and the resource cleared.
	bool			DropOnError				( VEXOGfxDevice& device );
	// The upload done: its memory reported, its parameters set at the next
	// bind; true.
	void			FinishTexture			( VEXOGfxDevice& device );
};
