// VEXONode: a node of the dependency graph. It exposes numbered attributes,
// lets other nodes link their attributes to its own, and is brought up to
// date once per step, after every node it depends on, by VEXONodeMgr.
#pragma once

#include "core/VEXOInstanceEventSource.h"
#include "core/VEXOLuaBinding.h"
#include "core/VEXOWeakPtr.h"
#include "sim/VEXOAttrOp.h"
#include "sim/VEXONodeLink.h"
#include "sim/VEXONodeMgr.h"

#include <cstdint>
#include <type_traits>

class VEXONode : public virtual VEXOInstanceEventSource {
	VEXO_LUA_CLASS
public:
	enum {
		EVENT_UPDATE = 0,
	};

	enum {
		STATE_IDLE,			// not queued
		STATE_ACTIVE,		// queued to keep dependency order, or already updated in this pass
		STATE_SCHEDULED,	// queued and due for an update
		STATE_UPDATING,
	};

	//----------------------------------------------------------------//
					VEXONode			();
					~VEXONode			() override;

	// Queues this node, when idle, just ahead of dependent (and its own
	// sources ahead of it), so a pass updates it first should it be due.
	void			Activate			( VEXONodeMgr& mgr, VEXONode& dependent );
	void			ClearAttrLink		( uint32_t attrID );
	void			ClearNodeLink		( VEXONode& source );
	void			ForceUpdate			();
	uint32_t		GetState			() const;
	bool			HasAttr				( uint32_t attrID );
	// Whether another node's attribute or node link reads this one.
	bool			HasDependents		() const { return this->mPushLinks != nullptr; }
	void			ScheduleUpdate		();
	// For a node whose own update only pulls its links and raises its update
	// event, in the queue the caller holds: after a change that nothing could
	// see but through them, it is queued only when it has links or listeners.
	// Otherwise the update is owed for the pass, and a listener set later in
	// it queues the node.
	void			ScheduleUpdateIfSeenIn	( VEXONodeMgr& mgr );
	// ScheduleUpdate in the queue the caller holds already.
	void			ScheduleUpdateIn	( VEXONodeMgr& mgr );
	// Does not schedule this node; callers that change values do.
	void			SetAttrLink			( uint32_t attrID, VEXONode* source, uint32_t sourceAttrID );
	void			SetNodeLink			( VEXONode& source );
	void			Update				();

	template < typename TYPE > TYPE	GetAttributeValue	( uint32_t attrID, TYPE value );
	template < typename TYPE > TYPE	GetLinkedValue		( uint32_t attrID, const TYPE& value );
	template < typename TYPE > void	SetDependentMember	( VEXOWeakPtr < TYPE >& member, TYPE* ref );
	// The strong form: the member is Lua-retained as well.
	template < typename TYPE > void	SetDependentMember	( TYPE*& member, TYPE* ref );

	// Answers the attribute contract for the ids this class owns; false for
	// any other id. Overrides pass ids they do not own to their base class.
	virtual bool	ApplyAttrOp			( uint32_t attrID, VEXOAttrOp& op, uint32_t opCode );
	// The float attrID is stored in, where adding to it in place does, for the
	// node's whole life, all that an ADD of a float through ApplyAttrOp does
	// (no clamp, no write-through, no other effect); null otherwise. Ease
	// drivers look it up once, when a link is made.
	virtual float*	FindFloatField		( uint32_t attrID );

	// Starts an action that moves attrID by delta over length, pushes it and
	// returns 1. The ease driver sets it when its class is published: the
	// node sits below the actions and cannot build one itself.
	typedef int		( *AttrEaser )		( VEXOLuaState& state, VEXONode& target, uint32_t attrID, float delta, float length, uint32_t mode );
	static void		SetAttrEaser		( AttrEaser easer );

protected:
	// A listener set while an update is owed queues the node.
	void			AffirmListenerTable	( VEXOLuaState& state ) override;
	// The queue holds a queued node without counting it.
	uint32_t		CountWalkHolds		() const override;
	// A queued node is freed at the end of the pass.
	void			Free				() override;
	// The class's own recomputation, after the pulls and the update listener.
	virtual void	OnNodeUpdate		();

private:
	friend class VEXONodeMgr;

	void			ActivateAfter		( VEXONode& source );
	void			ActivateSources		( VEXONodeMgr& mgr );
	VEXONodeLink*	FindPullLink		( uint32_t attrID );
	// The first link on attrID whose source can be read, or null.
	VEXONodeLink*	FindReadLink		( uint32_t attrID ) const;
	// Reads the link's source into op. Apart, so that the search for the
	// link stays small enough to be inline where it is called.
	[[ gnu::noinline ]] static void PullLink ( VEXONodeLink& link, VEXOAttrOp& op );
	void			FinishUpdate		();
	// RunUpdate's loop from link on, which copies a value or waits for its source.
	[[ gnu::noinline ]] void FollowLinks ( VEXONodeMgr& mgr, VEXONodeLink* link );
	void			ForwardLink			( VEXONodeLink& link );
	// Marks the node scheduled unless it is due or updating already; true
	// when it was marked.
	bool			MarkDue				( VEXONodeMgr& mgr );
	void			MarkScheduled		( VEXONodeMgr& mgr );
	void			PushLink			( VEXONodeLink& link );
	void			RemovePullLink		( VEXONodeLink& link );
	void			RemovePushLink		( VEXONodeLink& link );
	void			RunUpdate			( VEXONodeMgr& mgr );
	// Queues, depth first, every node that depends on this scheduled one.
	// Apart, so that scheduling a node nothing depends on stays a short call.
	[[ gnu::noinline ]] void ScheduleDependents ( VEXONodeMgr& mgr );
	uint32_t		StateIn				( const VEXONodeMgr& mgr ) const;
	// ScheduleDependents below a dependent that has dependents of its own,
	// on the manager's walk stack.
	[[ gnu::noinline ]] void WalkDependents ( VEXONodeMgr& mgr );
	void			WalkSources			( VEXONodeMgr& mgr, VEXONodeLink* link, uint32_t version );

	// What scheduling and a pass read and write of every node come first,
	// with the vtable pointer within the node's first NODE_SPAN bytes, which
	// ScheduleEach asks for ahead.
	VEXONode*		mPrev = nullptr;		// neighbours in the update queue
	VEXONode*		mNext = nullptr;
	VEXONodeLink*	mPullLinks = nullptr;	// links whose target is this node
	VEXONodeLink*	mPushLinks = nullptr;	// links whose source is this node
	uint64_t		mQueuePass = 0;
	// The state holds while the queue pass is the queue's; the node is idle
	// otherwise.
	uint32_t		mState = STATE_IDLE;
	// Bumped whenever the pull list changes, so an update walking it across a
	// Lua callback knows to start over rather than follow a deleted link.
	uint32_t		mPullVersion = 0;
	// Set once a listener table may exist: an update could then be seen. The
	// event source's own flag lies further on, so an update asks this one.
	bool			mMayListen = false;
	bool			mFreeDeferred = false;
	// The pass that owes this node an update ScheduleUpdateIfSeenIn left out.
	uint64_t		mOwedPass = 0;
	VEXONode*		mNextDeferredFree = nullptr;
};

//----------------------------------------------------------------//
inline uint32_t VEXONode::StateIn ( const VEXONodeMgr& mgr ) const {

	return ( this->mQueuePass == mgr.mPass ) ? this->mState : ( uint32_t )STATE_IDLE;
}

//----------------------------------------------------------------//
template < typename TYPE >
TYPE VEXONode::GetAttributeValue ( uint32_t attrID, TYPE value ) {

	if (( attrID & VEXOAttrOp::ATTR_ID_MASK ) == VEXOAttrOp::NULL_ATTR ) return value;
	VEXOAttrOp op;
	this->ApplyAttrOp ( attrID, op, VEXOAttrOp::GET );
	return op.GetValue < TYPE >( value );
}

//----------------------------------------------------------------//
inline VEXONodeLink* VEXONode::FindReadLink ( uint32_t attrID ) const {

	uint32_t id = attrID & VEXOAttrOp::ATTR_ID_MASK;
	for ( VEXONodeLink* link = this->mPullLinks; link; link = link->mNextInTarget ) {
		if ((( link->mTargetAttrID & VEXOAttrOp::ATTR_ID_MASK ) == id ) && ( link->mSourceAttrID & VEXOAttrOp::ATTR_READ )) {
			return link;
		}
	}
	return nullptr;
}

//----------------------------------------------------------------//
// The source is read as it stands; it is not brought up to date first.
template < typename TYPE >
[[ gnu::always_inline ]] inline TYPE VEXONode::GetLinkedValue ( uint32_t attrID, const TYPE& value ) {

	// Most nodes pull nothing, and most attributes of those that do are not
	// linked: both are answered here, without a call or an op.
	VEXONodeLink* link = this->FindReadLink ( attrID );
	if ( !link ) return value;
	if ( link->mTraitTypeID ) {
		if constexpr ( std::is_pointer < TYPE >::value ) {
			if ( link->mTraitTypeID == TQTypeID < TYPE >::GetID ()) return static_cast < TYPE >( link->mTrait );
		}
		return value;
	}
	VEXOAttrOp op;
	PullLink ( *link, op );
	return op.GetValue < TYPE >( value );
}

//----------------------------------------------------------------//
// Re-points a member this node depends on, moving the plain link with it.
template < typename TYPE >
void VEXONode::SetDependentMember ( VEXOWeakPtr < TYPE >& member, TYPE* ref ) {

	TYPE* current = member.Get ();
	if ( current == ref ) return;

	if ( current ) {
		this->ClearNodeLink ( *current );
	}
	member.Set ( ref );
	if ( ref ) {
		this->SetNodeLink ( *ref );
	}
	this->ScheduleUpdate ();
}

//----------------------------------------------------------------//
template < typename TYPE >
void VEXONode::SetDependentMember ( TYPE*& member, TYPE* ref ) {

	TYPE* current = member;
	if ( current == ref ) return;

	if ( current ) {
		this->ClearNodeLink ( *current );
	}
	this->LuaRetain ( ref );
	member = ref;
	if ( ref ) {
		this->SetNodeLink ( *ref );
	}
	// Last, as it may destroy the old member.
	this->LuaRelease ( current );
	this->ScheduleUpdate ();
}
