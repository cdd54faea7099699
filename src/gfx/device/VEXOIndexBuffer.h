// VEXOIndexBuffer: a GL element-array buffer of 16-bit vertex indices that a
// mesh draws its vertices through. The indices stay in memory, so the GL
// buffer can be made again after the context is lost; indices set after an
// upload reach GL at the next bind.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQLeanArray.h"
#include "gfx/device/VEXOGfxResource.h"

class VEXOIndexBuffer : public VEXOGfxResource {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOIndexBuffer		();
					~VEXOIndexBuffer	() override;

	uint32_t		GetBufferID			() const { return this->mBufferID; }
	uint32_t		GetIndexCount		() const { return this->mIndices.Size (); }
	const uint16_t*	GetIndices			() const { return this->mIndices.Data (); }
	// The largest index held; 0 when there are none.
	uint32_t		GetMaxIndex			();
	bool			LoadGfxState		( VEXOGfxDevice& device ) override;
	// Zero-filled indices; false, and the buffer as it was, when they
	// cannot be had.
	bool			Reserve				( uint32_t count );
	// Position counts from 0; false past the count.
	bool			SetIndex			( uint32_t position, uint16_t value );

protected:
	bool			IsRenewable			() override { return true; }
	bool			IsValid				() override { return this->mBufferID != 0; }
	void			OnBind				() override;
	void			OnClear				() override;
	void			OnCreate			() override;
	void			OnDestroy			() override;
	void			OnInvalidate		() override;
	void			OnLoad				() override {}

private:
	void			Upload				();

	TQLeanArray < uint16_t >	mIndices;
	uint32_t		mBufferID = 0;
	uint32_t		mHint;
	// Indices changed since the GL buffer was filled.
	bool			mIsDirty = false;
	uint32_t		mMaxIndex = 0;
	bool			mIsMaxDirty = false;
};
