// VEXOGfxResource: a drawing state that owns GPU objects. It keeps CPU-side
// data from which its GL objects can be made at any time, creates them at
// its first bind, forgets them when the context is lost and makes them again
// at the next bind, and hands their deletion to the device's deferred queue.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQLeanList.h"
#include "gfx/device/VEXOGfxState.h"

class VEXOGfxResource : public VEXOGfxState {
	VEXO_LUA_BASE_CLASS
public:

	enum {
		STATE_READY,		// GL objects exist and may be bound
		STATE_ERROR,		// creating them failed; never bound
		STATE_LOADED,		// CPU data is loaded; GL objects are made at the next bind
		STATE_CLEARED,		// no data, no GL objects
	};

	//----------------------------------------------------------------//
					VEXOGfxResource		();
					~VEXOGfxResource	() override;

	// Creates the GL objects of a loaded resource; answers whether it is ready.
	bool			Affirm				();
	bool			Bind				();
	void			Clear				();
	// Frames since the last bind.
	uint32_t		GetAge				() const;
	uint32_t		GetResourceState	() const { return this->mState; }
	// The context is gone: its GL ids mean nothing any more.
	void			Invalidate			();
	// Every texel's alpha full, as far as the resource knows: only a texture
	// made from an opaque image says so.
	virtual bool	IsOpaque			() const { return false; }
	void			Load				();
	// Frees the GL objects of a ready resource not bound for age frames (and
	// never of one bound in this frame); they come back at the next bind.
	bool			SoftRelease			( uint32_t age );

protected:
	// Load for a resource whose data changed: one that failed tries again.
	void			Reload				();

	virtual bool	IsRenewable			() = 0;
	virtual void	OnBind				() = 0;
	virtual void	OnClear				() = 0;
	virtual void	OnCreate			() = 0;
	// Queues the GL objects with the device and forgets their ids.
	virtual void	OnDestroy			() = 0;
	virtual void	OnInvalidate		() = 0;
	virtual void	OnLoad				() = 0;
	virtual bool	IsValid				() = 0;

private:
	friend class VEXOGfxDevice;

	uint32_t		mState = STATE_CLEARED;
	uint32_t		mLastRenderCount = 0;
	TQLeanLink < VEXOGfxResource* > mLink;
};
