// VEXOClearableView: what a render target clears before it draws: colour,
// depth or both, with a fixed clear colour or the final colour of a colour
// node. Frame buffers and layers build on it and register its two methods.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaObject.h"

class VEXOColor;

class VEXOClearableView : public virtual VEXOLuaObject {
	VEXO_LUA_BASE_CLASS
public:

	enum {
		CLEAR_COLOR		= 0x01,
		CLEAR_DEPTH		= 0x02,
	};

	//----------------------------------------------------------------//
					VEXOClearableView	();
					~VEXOClearableView	() override;

	// Clears the current GL frame buffer with the flags set.
	void			ClearSurface		();
	uint32_t		GetClearColor		() const { return this->mClearColor; }
	uint32_t		GetClearFlags		() const { return this->mClearFlags; }
	VEXOColor*		GetClearColorNode	() const { return this->mClearColorNode; }
	// Packed red in the low byte; turns colour clearing on.
	void			SetClearColor		( uint32_t color );
	// The node's final colour becomes the clear colour at every clear.
	void			SetClearColor		( VEXOColor* color );
	void			SetClearFlags		( uint32_t flags ) { this->mClearFlags = flags; }

private:
	uint32_t		mClearFlags = CLEAR_COLOR;
	uint32_t		mClearColor = 0;
	VEXOColor*		mClearColorNode = nullptr;
};
