// VEXOCoroutine: runs a Lua function as an action, in a Lua thread of its own
// that is resumed once per step with the step length, so game logic can be
// written as straight-line code that yields between frames or waits for
// another action to finish.
#pragma once

#include "foundation/STLString.h"
#include "sim/VEXOAction.h"

class VEXOCoroutine : public VEXOAction {
public:

	//----------------------------------------------------------------//
					VEXOCoroutine		();
					~VEXOCoroutine		() override;

	STLString		GetDebugInfo		() override;
	// Done once no thread is held.
	bool			IsDone				() override;

	// Lua-facing
	VEXOLuaClass*	GetLuaClass			() override;
	void			RegisterLuaClass	( VEXOLuaState& state ) override;
	void			RegisterLuaFuncs	( VEXOLuaState& state ) override;
	const char*		TypeName			() const override { return "VEXOCoroutine"; }

protected:
	void			OnStop				() override;
	void			OnUpdate			( float step ) override;

private:
	static STLString DescribeFunction	( lua_State* L, int idx );
	void			ReleaseThread		();
	static void		ReportError			( lua_State* thread );

	VEXOLuaLocal	mThread;
	lua_State*		mThreadState = nullptr;
	uint32_t		mArgCount = 0;
	STLString		mDebugInfo;
	bool			mNotYetResumed = true;

	static int		_blockOnAction		( lua_State* L );
	static int		_currentThread		( lua_State* L );
	static int		_run				( lua_State* L );
};
