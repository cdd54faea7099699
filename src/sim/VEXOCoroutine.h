// VEXOCoroutine: runs a Lua function as an action, in a Lua thread of its own
// that is resumed once per step with the step length, so game logic can be
// written as straight-line code that yields between frames or waits for
// another action to finish.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/STLString.h"
#include "sim/VEXOAction.h"

class VEXOCoroutine : public VEXOAction {
	VEXO_LUA_CLASS
public:
	//----------------------------------------------------------------//
					VEXOCoroutine		();
					~VEXOCoroutine		() override;

	STLString		GetDebugInfo		() override;
	// Done once no thread is held.
	bool			IsDone				() override;

protected:
	void			OnStop				() override;
	void			OnUpdate			( float step ) override;

private:
	void			ReleaseThread		();
	static void		ReportError			( lua_State* thread );

	VEXOLuaLocal	mThread;
	lua_State*		mThreadState = nullptr;
	uint32_t		mArgCount = 0;
	STLString		mDebugInfo;
	bool			mNotYetResumed = true;
};
