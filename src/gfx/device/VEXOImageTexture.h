// VEXOImageTexture: a texture whose pixels live in an image it owns and that
// scripts or the engine edit in place. After pixels change, the owner marks
// the whole image or a rectangle dirty, and the next bind brings the GPU
// copy up to date: the whole texture again, or only the dirty rectangle.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQMetaRect.h"
#include "gfx/device/VEXOTextureBase.h"
#include "gfx/image/VEXOImage.h"

class VEXOImageTexture : public VEXOTextureBase, public VEXOImage {
	VEXO_LUA_CLASS
public:

	enum {
		STATUS_CLEAN,
		STATUS_INVALID,			// the whole image is dirty
		STATUS_INVALID_REGION,	// the dirty region is
	};

	// The image's size, which the texture takes at each upload.
	using VEXOImage::GetHeight;
	using VEXOImage::GetWidth;

	//----------------------------------------------------------------//
					VEXOImageTexture	();
					~VEXOImageTexture	() override;

	// (xMin, xMax, yMin, yMax), meaningful in STATUS_INVALID_REGION.
	const TQIntRect& GetDirtyRegion		() const { return this->mRegion; }
	uint32_t		GetStatus			() const { return this->mStatus; }
	// The whole image.
	void			Invalidate			();
	// A rectangle of it, clipped to the image.
	void			Invalidate			( TQIntRect rect );

protected:
	bool			IsRenewable			() override { return true; }
	bool			IsValid				() override { return this->mGLTexID && ( this->mStatus == STATUS_CLEAN ); }
	void			OnBind				() override;
	void			OnClear				() override;
	void			OnCreate			() override;
	void			OnLoad				() override {}

private:
	// Draws batched with the old pixels go first, and the device binds this
	// texture again at its next use, so the upload is not skipped.
	void			ForgetBinding		();

	uint32_t		mStatus = STATUS_INVALID;
	TQIntRect		mRegion;
};
