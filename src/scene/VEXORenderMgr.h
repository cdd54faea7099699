// VEXORenderMgr: renders one frame of the context: the frame buffers of its
// Lua buffer table in order, then the graphics device's default frame
// buffer, always and always last.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaObject.h"
#include "core/VEXOLuaRef.h"
#include "core/VEXOWeakPtr.h"

#include <vector>

class VEXODrawContext;
class VEXOProp;

class VEXORenderMgr : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXORenderMgr		();
					~VEXORenderMgr		() override;

	// Once frames more frames are rendered, has the prop report whether it
	// drew nothing that it would not say itself; a prop gone by then is not
	// asked (the wait does not keep it).
	void			AwaitFirstPass		( VEXOProp& prop, uint32_t frames );
	uint32_t		GetLastDrawCount	() const { return this->mLastDrawCount; }
	// One frame; the host's render entry point calls it.
	void			Render				();
	// Renders the frame buffers of the Lua buffer table at idx.
	static void		RenderTable			( VEXOLuaState& state, int idx, VEXODrawContext& context );

private:
	struct Awaited {
		VEXOWeakPtr < VEXOProp >	mProp;
		uint64_t					mDueFrame;
	};

	uint32_t		mLastDrawCount = 0;
	uint64_t		mFramesRendered = 0;
	VEXOLuaRef		mBufferTable;
	std::vector < Awaited >		mAwaitingFirstPass;
};
