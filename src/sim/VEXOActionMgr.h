// VEXOActionMgr: owns the root of the action tree and walks it once per
// simulation step. Actions started or unblocked during the walk get their
// first update, with a step of 0, in an extra pass of the same step.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaObject.h"
#include "foundation/TQLeanStack.h"

#include <cstdint>

class VEXOAction;
class VEXOGlobals;
class VEXONodeMgr;

//================================================================//
// VEXOActionWalkFrame
//================================================================//
// One action of a walk in progress, whose children are being visited with
// its step and pass check.
struct VEXOActionWalkFrame {
	VEXOAction*		mAction = nullptr;
	float			mStep = 0.0f;
	bool			mCheckPass = false;
};

//================================================================//
// VEXOActionMgr
//================================================================//

class VEXOActionMgr : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:
	// Hooks that take at least this long are logged while profiling.
	static constexpr double PROFILE_THRESHOLD = 0.005;

	//----------------------------------------------------------------//
					VEXOActionMgr		();
					~VEXOActionMgr		() override;

	VEXOAction*		AffirmRoot			();
	VEXOAction*		GetCurrentAction	() const { return this->mCurrentAction; }
	// The pass in which an action started now gets its first update; the
	// update runs that pass.
	uint32_t		GetNextPass			();
	VEXOAction*		GetRoot				() const { return this->mRoot; }
	// The node manager, looked up once per step while a walk runs: every ease
	// driver of the walk schedules its targets there.
	static VEXONodeMgr*	GetNodeMgr		();
	bool			IsProfilingEnabled	() const { return this->mProfiling; }
	bool			IsThreadInfoEnabled	() const { return this->mThreadInfo; }
	void			SetProfilingEnabled	( bool enabled ) { this->mProfiling = enabled; }
	void			SetRoot				( VEXOAction* root );
	void			SetThreadInfoEnabled ( bool enabled ) { this->mThreadInfo = enabled; }
	void			Update				( float step );

private:
	friend class VEXOAction;

	int32_t			mCurrentPass = -1;
	uint32_t		mPassCount = 0;
	bool			mProfiling = false;
	bool			mThreadInfo = false;
	VEXOAction*		mRoot = nullptr;
	VEXOAction*		mCurrentAction = nullptr;
	// The registry and node manager of the walk in progress.
	VEXOGlobals*	mWalkGlobals = nullptr;
	VEXONodeMgr*	mWalkNodes = nullptr;
	// The action walk runs on this stack instead of the C stack, so deep
	// trees cannot overflow it; it keeps its storage between steps.
	TQLeanStack < VEXOActionWalkFrame, 32 > mWalkStack;
};
