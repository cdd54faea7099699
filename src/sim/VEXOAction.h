// VEXOAction: anything that changes over simulation time. Actions form a tree
// walked once per step by VEXOActionMgr; an action runs while attached, can
// be paused, throttled or blocked, and a plain action stops by itself once
// it has no children left.
#pragma once

#include "core/VEXOInstanceEventSource.h"
#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaObject.h"
#include "foundation/STLString.h"
#include "foundation/TQLeanList.h"
#include "sim/VEXOBlocker.h"

class VEXOActionMgr;
struct VEXOActionWalkFrame;

class VEXOAction : public VEXOBlocker, public virtual VEXOInstanceEventSource, public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:
	enum {
		EVENT_STOP = 1,
	};

	//----------------------------------------------------------------//
					VEXOAction			();
					~VEXOAction			() override;

	// Moves the action under parent; null detaches (stops) it. False, with a
	// logged message, when parent is the action itself or one of its
	// descendants.
	bool			Attach				( VEXOAction* parent );
	VEXOAction*		GetParent			() const { return this->mParent; }
	bool			IsActive			() const { return this->mParent != nullptr; }
	bool			IsBusy				() { return this->IsActive () && !this->IsDone (); }
	bool			IsCurrent			() const;
	bool			IsPaused			() const { return this->mPaused; }
	void			SetPaused			( bool paused ) { this->mPaused = paused; }
	void			SetThrottle			( float throttle ) { this->mThrottle = throttle; }
	// Attaches to the manager's root and unpauses.
	void			Start				();
	void			Stop				();
	// One visit of this subtree in the manager's current pass.
	void			Update				( VEXOActionMgr& mgr, float step, bool checkPass );

	virtual STLString GetDebugInfo		();
	virtual bool	IsDone				();

protected:
	virtual void	OnStart				();
	virtual void	OnStop				();
	void			OnUnblock			() override;
	// step: seconds of this step for this action, throttles applied.
	virtual void	OnUpdate			( float step );
	// Memory beyond the action that its next update will touch: the walk
	// asks for it two turns ahead. Null entries are skipped.
	void			SetTouches			( const void* first, const void* second, const void* third );

private:
	typedef TQLeanLink < VEXOAction* > ChildLink;

	static constexpr uint32_t TOUCH_COUNT = 3;

	void			DetachChildren		( uint32_t count );
	void			Leave				();
	// Logs an update that took PROFILE_THRESHOLD or longer.
	[[ gnu::cold, gnu::noinline ]] void ReportUpdateTime ( double startTime, float step );
	bool			Visit				( VEXOActionMgr& mgr, float step, bool checkPass, VEXOActionWalkFrame& frame );

	bool						mNew = true;
	uint32_t					mPass = 0;
	VEXOAction*					mParent = nullptr;
	TQLeanList < VEXOAction* >	mChildren;
	ChildLink					mLink;
	// Beside the link, which the walk reads anyway. An address may be stale
	// (its object died since): it is only ever prefetched, never loaded.
	const void*					mTouches [ TOUCH_COUNT ] = {};
	ChildLink*					mChildCursor = nullptr;
	float						mThrottle = 1.0f;
	bool						mPaused = false;
};
