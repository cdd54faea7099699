// VEXORenderMgr: renders one frame of the context: the frame buffers of its
// Lua buffer table in order, then the graphics device's default frame
// buffer, always and always last.
#pragma once

#include "core/VEXOLuaObject.h"
#include "core/VEXOLuaRef.h"

class VEXODrawContext;

class VEXORenderMgr : public virtual VEXOLuaObject {
public:

	//----------------------------------------------------------------//
					VEXORenderMgr		();
					~VEXORenderMgr		() override;

	uint32_t		GetLastDrawCount	() const { return this->mLastDrawCount; }
	// One frame; the host's render entry point calls it.
	void			Render				();
	// Renders the frame buffers of the Lua buffer table at idx.
	static void		RenderTable			( VEXOLuaState& state, int idx, VEXODrawContext& context );

	// Lua-facing
	VEXOLuaClass*	GetLuaClass			() override;
	void			RegisterLuaClass	( VEXOLuaState& state ) override;
	const char*		TypeName			() const override { return "VEXORenderMgr"; }

private:
	uint32_t		mLastDrawCount = 0;
	VEXOLuaRef		mBufferTable;

	static int		_getBufferTable		( lua_State* L );
	static int		_getPerformanceDrawCount	( lua_State* L );
	static int		_setBufferTable		( lua_State* L );
};
