// VEXOAction: attaching and detaching in the tree, the per-pass visit of a
// subtree, and the Lua methods.
#include "sim/VEXOAction.h"

#include "core/VEXOGlobals.h"
#include "core/VEXOLog.h"
#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaHold.h"
#include "foundation/TQDeviceTime.h"
#include "foundation/TQPrefetch.h"
#include "sim/VEXOActionMgr.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Children let go by dying actions while an outer action's destructor runs:
// it releases them one after another, so a deep tree dies without one nested
// destructor per level.
std::vector < VEXOAction* >* sOrphans = nullptr;

// What the walk asks for of the action three ahead: about the size of an
// ease driver, the action most walks hold most of.
const size_t PREFETCH_SIZE = 640;

} // namespace

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOAction, VEXOLuaObject, VEXOInstanceEventSource ) {

	//----------------------------------------------------------------//
	// action:addChild ( child )
	static int _addChild ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOAction, "UU" )

		VEXOAction* child = state.GetLuaObject < VEXOAction >( 2, true );
		if ( child ) {
			child->Attach ( self );
		}
		lua_pushvalue ( L, 1 );
		return 1;
	}

	//----------------------------------------------------------------//
	// action:attach ( [ parent ] )
	static int _attach ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOAction, "U" )

		VEXOAction* parent;
		if ( !VEXOLuaBinder::ReadObject ( state, 2, parent )) return 0;
		self->Attach ( parent );
		lua_pushvalue ( L, 1 );
		return 1;
	}

	//----------------------------------------------------------------//
	// action:clear ()
	static int _clear ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOAction, "U" )

		self->DetachChildren ( self->mChildren.Count ());
		lua_pushvalue ( L, 1 );
		return 1;
	}

	//----------------------------------------------------------------//
	// action:detach ()
	static int _detach ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOAction, "U" )

		self->Attach ( nullptr );
		lua_pushvalue ( L, 1 );
		return 1;
	}

	//----------------------------------------------------------------//
	// action:start ( [ parent ] )
	static int _start ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOAction, "U" )

		VEXOAction* parent;
		if ( !VEXOLuaBinder::ReadObject ( state, 2, parent )) return 0;
		if ( !parent ) {
			VEXOActionMgr* mgr = AffirmGlobal < VEXOActionMgr >();
			parent = mgr ? mgr->AffirmRoot () : nullptr;
		}
		self->Attach ( parent );
		self->mPaused = false;
		lua_pushvalue ( L, 1 );
		return 1;
	}

	//----------------------------------------------------------------//
	// action:stop ()
	static int _stop ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOAction, "U" )

		self->Stop ();
		lua_pushvalue ( L, 1 );
		return 1;
	}

	//----------------------------------------------------------------//
	// action:throttle ( [ factor ] )
	static int _throttle ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOAction, "U" )

		self->mThrottle = state.GetValue < float >( 2, 1.0f );
		lua_pushvalue ( L, 1 );
		return 1;
	}

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( EVENT_STOP ),
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "addChild", _addChild ),
		Handler ( "attach", _attach ),
		Handler ( "clear", _clear ),
		Handler ( "detach", _detach ),
		Method < &VEXOAction::IsActive >( "isActive" ),
		Method < &VEXOAction::IsBusy >( "isBusy" ),
		Method < &VEXOAction::IsDone >( "isDone" ),
		Method < &VEXOAction::SetPaused >( "pause", true ).CheckSelfOnly (),
		Handler ( "start", _start ),
		Handler ( "stop", _stop ),
		Handler ( "throttle", _throttle ),
	};
};

//================================================================//
// VEXOAction
//================================================================//

//----------------------------------------------------------------//
// Moving between parents is neither a stop nor a start: the action keeps its
// new flag and pass, but leaves its blocker and lets go of what it blocks.
bool VEXOAction::Attach ( VEXOAction* parent ) {

	VEXOAction* oldParent = this->mParent;
	if ( parent == oldParent ) return true;

	// The tree must stay a tree: a cycle would be walked forever. Only an
	// action with children can have the parent among its descendants, so a
	// leaf joins a deep tree without walking up it.
	bool cycle = parent == this;
	if ( parent && this->mChildren.Count ()) {
		for ( VEXOAction* ancestor = parent; ancestor && !cycle; ancestor = ancestor->mParent ) {
			cycle = ancestor == this;
		}
	}
	if ( cycle ) {
		VEXOPrint ( "ERROR: %s %p cannot be attached under itself or one of its own children\n", this->TypeName (), ( void* )this );
		return false;
	}

	// Detaching may drop the last hold on this action before we are done.
	this->Retain ();

	if ( parent ) {
		parent->LuaRetain ( this );
	}

	if ( oldParent ) {

		// A parent walking its children holds the one due next; when that is
		// this action, the hold moves on to the child after it.
		if ( oldParent->mChildCursor == &this->mLink ) {
			oldParent->mChildCursor = this->mLink.Next ();
			if ( oldParent->mChildCursor ) {
				oldParent->mChildCursor->Data ()->Retain ();
			}
			this->Release ();
		}
		oldParent->mChildren.Remove ( this->mLink );

		this->UnblockSelf ();
		this->UnblockAll ();

		this->mParent = nullptr;
		oldParent->LuaRelease ( this );

		if ( !parent ) {
			this->OnStop ();
			this->Release ();
			return true;
		}
	}

	parent->mChildren.PushBack ( this->mLink );
	this->mParent = parent;

	if ( !oldParent ) {
		this->mNew = true;
		VEXOActionMgr* mgr = GetGlobal < VEXOActionMgr >();
		this->mPass = mgr ? mgr->GetNextPass () : 0;
		if ( !this->mPaused ) {
			this->OnStart ();
		}
	}

	this->Release ();
	return true;
}

//----------------------------------------------------------------//
// Detaches up to count children, first to last; children attached by their
// stop listeners meanwhile are not taken. A stop listener may delete this
// action.
void VEXOAction::DetachChildren ( uint32_t count ) {

	VEXOLuaHold hold ( this );
	for ( ; count && this->mChildren.Head (); --count ) {
		this->mChildren.Head ()->Data ()->Attach ( nullptr );
	}
}

//----------------------------------------------------------------//
STLString VEXOAction::GetDebugInfo () {
	return STLString ( this->TypeName ());
}

//----------------------------------------------------------------//
bool VEXOAction::IsCurrent () const {

	VEXOActionMgr* mgr = GetGlobal < VEXOActionMgr >();
	return mgr && mgr->mCurrentAction == this;
}

//----------------------------------------------------------------//
bool VEXOAction::IsDone () {
	return this->mChildren.Count () == 0;
}

//----------------------------------------------------------------//
void VEXOAction::OnStart () {
}

//----------------------------------------------------------------//
void VEXOAction::OnStop () {

	this->Raise ( EVENT_STOP );
}

//----------------------------------------------------------------//
// Let go by its blocker: the next visit gives a step of 0, in this step's
// extra pass when that happens during the walk.
void VEXOAction::OnUnblock () {

	VEXOActionMgr* mgr = GetGlobal < VEXOActionMgr >();
	if ( !mgr ) return;
	this->mNew = true;
	this->mPass = mgr->GetNextPass ();
}

//----------------------------------------------------------------//
void VEXOAction::OnUpdate ( float step ) {
}

//----------------------------------------------------------------//
// Out of the walk's way: only profiling runs report.
void VEXOAction::ReportUpdateTime ( double startTime, float step ) {

	double elapsed = TQGetDeviceTime () - startTime;
	if ( elapsed >= VEXOActionMgr::PROFILE_THRESHOLD ) {
		STLString info = this->GetDebugInfo ();
		VEXOLog ( nullptr, VEXOAction_Profile_PSFF, ( void* )this, this->TypeName (), info.c_str (),
			( double )step * 1000.0, elapsed * 1000.0 );
	}
}

//----------------------------------------------------------------//
void VEXOAction::SetTouches ( const void* first, const void* second, const void* third ) {

	this->mTouches [ 0 ] = first;
	this->mTouches [ 1 ] = second;
	this->mTouches [ 2 ] = third;
}

//----------------------------------------------------------------//
void VEXOAction::Start () {

	VEXOActionMgr* mgr = AffirmGlobal < VEXOActionMgr >();
	this->Attach ( mgr ? mgr->AffirmRoot () : nullptr );
	this->mPaused = false;
}

//----------------------------------------------------------------//
// The stop listener may delete the action.
void VEXOAction::Stop () {

	VEXOLuaHold hold ( this );
	this->Attach ( nullptr );
	this->mPaused = false;
}

//----------------------------------------------------------------//
// The end of a visit, once every child had its turn. Inline in Update, as
// Visit is.
[[ gnu::always_inline ]] inline void VEXOAction::Leave () {

	if ( this->mChildCursor ) {
		this->mChildCursor->Data ()->Release ();
		this->mChildCursor = nullptr;
	}
	if ( this->IsDone ()) {
		this->Attach ( nullptr );
	}
}

//----------------------------------------------------------------//
// The action's own part of a visit, before its children: false when the
// children are not to be walked. Otherwise frame is filled for them and the
// child cursor holds the first. Inline in Update, its one caller: the walk
// passes here once per action, tens of thousands of times a step.
[[ gnu::always_inline ]] inline bool VEXOAction::Visit ( VEXOActionMgr& mgr, float step, bool checkPass, VEXOActionWalkFrame& frame ) {

	if ( this->mPaused || this->IsBlocked ()) {
		if ( this->mNew ) {
			this->mNew = false;
			this->mPass = 0;
		}
		return false;
	}

	uint32_t currentPass = ( uint32_t )mgr.mCurrentPass;
	if ( checkPass && this->mPass > currentPass ) return false;

	bool profiling = mgr.mProfiling;
	double startTime = profiling ? TQGetDeviceTime () : 0.0;

	float effectiveStep = this->mNew ? 0.0f : step * this->mThrottle;
	bool checkChildren = checkPass && !this->mNew;

	if ( !checkChildren || this->mPass == currentPass ) {
		mgr.mCurrentAction = this;
		this->OnUpdate ( effectiveStep );
	}

	if ( profiling ) {
		this->ReportUpdateTime ( startTime, effectiveStep );
	}

	this->mPass = 0;
	this->mNew = false;

	this->mChildCursor = this->mChildren.Head ();
	if ( this->mChildCursor ) {
		this->mChildCursor->Data ()->Retain ();
	}
	frame.mAction = this;
	frame.mStep = effectiveStep;
	frame.mCheckPass = checkChildren;
	return true;
}

//----------------------------------------------------------------//
// The caller holds this action for the duration of the visit. The subtree
// is walked on the manager's walk stack, never on the C stack, so trees of
// any depth can run; each frame holds its action until the frame is popped.
void VEXOAction::Update ( VEXOActionMgr& mgr, float step, bool checkPass ) {

	TQLeanStack < VEXOActionWalkFrame, 32 >& stack = mgr.mWalkStack;
	uint32_t base = stack.GetTop ();

	// Where an action starts, seen from its link: the same for every class,
	// as every action begins with this one.
	const ptrdiff_t linkOffset = reinterpret_cast < const char* >( &this->mLink ) - reinterpret_cast < const char* >( this );

	VEXOActionWalkFrame frame;
	if ( !this->Visit ( mgr, step, checkPass, frame )) return;
	if ( !stack.Push ( frame )) {
		this->Leave ();
		return;
	}

	while ( stack.GetTop () > base ) {

		// Read out field by field: a hook may run a walk of its own that
		// moves the storage, and copying the frame whole stores and loads
		// overlapping words, which stalls.
		const VEXOActionWalkFrame& top = stack.Peek ();
		VEXOAction* action = top.mAction;
		float frameStep = top.mStep;
		bool frameCheckPass = top.mCheckPass;
		ChildLink* cursor = action->mChildCursor;

		if ( !cursor ) {
			stack.Pop ();
			action->Leave ();
			if ( action != this ) {
				action->Release ();
			}
			continue;
		}

		// The cursor holds the child due next, so hooks may detach or release
		// any action (Attach moves the cursor past a child it takes away).
		VEXOAction* child = cursor->Data ();
		action->mChildCursor = cursor->Next ();
		if ( action->mChildCursor ) {
			action->mChildCursor->Data ()->Retain ();
			if ( ChildLink* after = action->mChildCursor->Next ()) {
				// The child two ahead came in a turn ago: what it will touch is
				// asked for now. The one three ahead is found from its link
				// alone, as loading from it would wait on the very miss the
				// prefetch is for.
				for ( const void* touch : after->Data ()->mTouches ) {
					if ( touch ) TQPrefetch ( touch, 1 );
				}
				if ( ChildLink* later = after->Next ()) {
					TQPrefetch ( reinterpret_cast < const char* >( later ) - linkOffset, PREFETCH_SIZE );
				}
			}
		}

		// A child without children of its own is left at once, as its frame
		// would be on the next turn.
		VEXOActionWalkFrame childFrame;
		if ( child->mParent && child->Visit ( mgr, frameStep, frameCheckPass, childFrame )) {
			if ( child->mChildCursor && stack.Push ( childFrame )) continue;
			child->Leave ();
		}
		child->Release ();
	}
}

//----------------------------------------------------------------//
VEXOAction::VEXOAction () {

	LuaBinding::SetType ( this );
	this->mLink.SetData ( this );
}

//----------------------------------------------------------------//
VEXOAction::~VEXOAction () {

	std::vector < VEXOAction* > orphans;
	bool outermost = !sOrphans;
	if ( outermost ) {
		sOrphans = &orphans;
	}

	while ( ChildLink* head = this->mChildren.Head ()) {
		VEXOAction* child = head->Data ();
		child->Retain ();
		child->Attach ( nullptr );
		sOrphans->push_back ( child );
	}
	if ( this->mParent ) {
		this->mParent->mChildren.Remove ( this->mLink );
		this->mParent = nullptr;
	}

	if ( outermost ) {
		while ( !orphans.empty ()) {
			VEXOAction* child = orphans.back ();
			orphans.pop_back ();
			child->Release ();
		}
		sOrphans = nullptr;
	}
}

