// VEXONode: links between nodes, keeping sources ahead of their dependents in
// the update queue, scheduling and pulling, and the Lua methods. Every walk
// of the graph runs on the node manager's walk stack, never on the C stack.
#include "sim/VEXONode.h"

#include "core/VEXOGlobals.h"
#include "core/VEXOLog.h"
#include "core/VEXOLuaBinding.h"
#include "foundation/TQInterpolate.h"
#include "sim/VEXONodeMgr.h"

#include <new>

namespace {

VEXONode::AttrEaser sAttrEaser = nullptr;

} // namespace

namespace {

const uint32_t ATTR_ID_MASK		= VEXOAttrOp::ATTR_ID_MASK;
const uint32_t NULL_ATTR		= VEXOAttrOp::NULL_ATTR;

} // namespace

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXONode, VEXOInstanceEventSource ) {

	//----------------------------------------------------------------//
	// node:moveAttr ( attrID, delta, length [, mode ] ) and
	// node:seekAttr ( attrID, goal, length [, mode ] ): a length not greater
	// than 0 applies the change at once; otherwise a started ease driver moves
	// the attribute over the length and is returned.
	static int EaseAttr ( lua_State* L, bool seek ) {
		VEXO_LUA_SETUP ( VEXONode, "UNNN" )

		uint32_t attrID = state.GetValue < uint32_t >( 2, NULL_ATTR );
		if ( !self->HasAttr ( attrID )) {
			VEXOLog ( L, VEXONode_AttributeNotFound );
			return 0;
		}
		float value = state.GetValue < float >( 3, 0.0f );
		float length = state.GetValue < float >( 4, 0.0f );
		uint32_t mode = state.GetValue < uint32_t >( 5, TQInterpolate::SMOOTH );

		if ( !( length > 0.0f )) {
			VEXOAttrOp op;
			op.SetValue < float >( value );
			self->ApplyAttrOp ( attrID, op, seek ? VEXOAttrOp::SET : VEXOAttrOp::ADD );
			self->ScheduleUpdate ();
			return 0;
		}

		float delta = seek ? value - self->GetAttributeValue < float >( attrID, 0.0f ) : value;
		return sAttrEaser ? sAttrEaser ( state, *self, attrID, delta, length, mode ) : 0;
	}

	//----------------------------------------------------------------//
	// node:clearNodeLink ( sourceNode )
	static int _clearNodeLink ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXONode, "UU" )

		VEXONode* source = state.GetLuaObject < VEXONode >( 2, true );
		if ( source ) {
			self->ClearNodeLink ( *source );
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// node:getAttr ( attrID )
	static int _getAttr ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXONode, "UN" )

		uint32_t attrID = state.GetValue < uint32_t >( 2, NULL_ATTR );
		VEXOAttrOp op;
		if ((( attrID & ATTR_ID_MASK ) != NULL_ATTR ) && self->ApplyAttrOp ( attrID, op, VEXOAttrOp::GET )) {
			state.Push ( op.GetValue < float >( 0.0f ));
			return 1;
		}
		VEXOLog ( L, VEXONode_AttributeNotFound );
		return 0;
	}

	//----------------------------------------------------------------//
	// node:getAttrLink ( attrID ): the source node and, for an attribute link,
	// the source attribute id as stored (capability bits included).
	static int _getAttrLink ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXONode, "UN" )

		VEXONodeLink* link = self->FindPullLink ( state.GetValue < uint32_t >( 2, NULL_ATTR ));
		if ( !link ) return 0;

		state.Push ( link->mSourceNode );
		if (( link->mSourceAttrID & ATTR_ID_MASK ) == NULL_ATTR ) return 1;
		state.Push ( link->mSourceAttrID );
		return 2;
	}

	//----------------------------------------------------------------//
	// node:moveAttr ( attrID, delta, length [, mode ] )
	static int _moveAttr ( lua_State* L ) {
		return EaseAttr ( L, false );
	}

	//----------------------------------------------------------------//
	// node:seekAttr ( attrID, goal, length [, mode ] )
	static int _seekAttr ( lua_State* L ) {
		return EaseAttr ( L, true );
	}

	//----------------------------------------------------------------//
	// node:setAttr ( attrID, value )
	static int _setAttr ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXONode, "UNN" )

		uint32_t attrID = state.GetValue < uint32_t >( 2, NULL_ATTR );
		if ( !self->HasAttr ( attrID )) {
			VEXOLog ( L, VEXONode_AttributeNotFound );
			return 0;
		}
		self->ClearAttrLink ( attrID );
		VEXOAttrOp op;
		op.SetValue < float >( state.GetValue < float >( 3, 0.0f ));
		self->ApplyAttrOp ( attrID, op, VEXOAttrOp::SET );
		self->ScheduleUpdate ();
		return 0;
	}

	//----------------------------------------------------------------//
	// node:setAttrLink ( attrID, sourceNode [, sourceAttrID ] )
	static int _setAttrLink ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXONode, "UNU" )

		uint32_t attrID = state.GetValue < uint32_t >( 2, NULL_ATTR );
		VEXONode* source = state.GetLuaObject < VEXONode >( 3, true );
		if ( !source ) return 0;

		uint32_t sourceAttrID = state.GetValue < uint32_t >( 4, attrID );
		if ( !source->HasAttr ( sourceAttrID )) {
			VEXOLog ( L, VEXONode_AttributeNotFound );
			return 0;
		}
		self->SetAttrLink ( attrID, source, sourceAttrID );
		self->ScheduleUpdate ();
		return 0;
	}

	//----------------------------------------------------------------//
	// node:setNodeLink ( sourceNode )
	static int _setNodeLink ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXONode, "UU" )

		VEXONode* source = state.GetLuaObject < VEXONode >( 2, true );
		if ( source ) {
			self->SetNodeLink ( *source );
		}
		return 0;
	}

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( EVENT_UPDATE ),
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Method < &VEXONode::ClearAttrLink >( "clearAttrLink", NULL_ATTR ).Signature ( "UN" ),
		Handler ( "clearNodeLink", _clearNodeLink ),
		Method < &VEXONode::ForceUpdate >( "forceUpdate" ),
		Handler ( "getAttr", _getAttr ),
		Handler ( "getAttrLink", _getAttrLink ),
		Handler ( "moveAttr", _moveAttr ),
		Method < &VEXONode::ScheduleUpdate >( "scheduleUpdate" ),
		Handler ( "seekAttr", _seekAttr ),
		Handler ( "setAttr", _setAttr ),
		Handler ( "setAttrLink", _setAttrLink ),
		Handler ( "setNodeLink", _setNodeLink ),
	};
};

//================================================================//
// VEXONode
//================================================================//

//----------------------------------------------------------------//
void VEXONode::Activate ( VEXONodeMgr& mgr, VEXONode& dependent ) {

	if ( this->StateIn ( mgr ) != STATE_IDLE ) return;
	this->mState = STATE_ACTIVE;
	mgr.InsertBefore ( dependent, *this );
	this->ActivateSources ( mgr );
}

//----------------------------------------------------------------//
// Called once a link from source to this node exists: the source must come
// first in the queue. A node being updated stays where it is, and the
// dependents of a moved node are not moved with it.
void VEXONode::ActivateAfter ( VEXONode& source ) {

	VEXONodeMgr* mgr = GetGlobal < VEXONodeMgr >();
	if ( !mgr || ( this->StateIn ( *mgr ) == STATE_IDLE )) return;

	if ( source.StateIn ( *mgr ) == STATE_IDLE ) {
		source.Activate ( *mgr, *this );
		return;
	}

	// Out from the source both ways at once, so that the walk is as long as
	// the two are apart, not as the queue ahead of the source: a scene built
	// a node after another links each to one just queued.
	VEXONode* behind = source.mPrev;
	VEXONode* ahead = source.mNext;
	while ( behind || ahead ) {
		if ( behind == this ) {
			if ( this->mState != STATE_UPDATING ) {
				mgr->Remove ( *this );
				mgr->InsertAfter ( source, *this );
			}
			return;
		}
		if ( ahead == this ) return;
		behind = behind ? behind->mPrev : nullptr;
		ahead = ahead ? ahead->mNext : nullptr;
	}
}

//----------------------------------------------------------------//
// Queues every idle source of this (queued) node just ahead of its dependent,
// transitively. The queue itself is the work list: the nodes inserted ahead
// of this one are exactly those still to be visited, so walking back from
// this node to its old predecessor reaches each of them once.
void VEXONode::ActivateSources ( VEXONodeMgr& mgr ) {

	VEXONode* stop = this->mPrev;
	for ( VEXONode* node = this; node != stop; node = node->mPrev ) {
		for ( VEXONodeLink* link = node->mPullLinks; link; link = link->mNextInTarget ) {
			VEXONode* source = link->mSourceNode;
			if ( source->StateIn ( mgr ) == STATE_IDLE ) {
				source->mState = STATE_ACTIVE;
				mgr.InsertBefore ( *node, *source );
			}
		}
	}
}

//----------------------------------------------------------------//
bool VEXONode::ApplyAttrOp ( uint32_t attrID, VEXOAttrOp& op, uint32_t opCode ) {
	return false;
}

//----------------------------------------------------------------//
void VEXONode::AffirmListenerTable ( VEXOLuaState& state ) {

	VEXOInstanceEventSource::AffirmListenerTable ( state );
	this->mMayListen = true;
	VEXONodeMgr* mgr = GetGlobal < VEXONodeMgr >();
	if ( mgr && ( this->mOwedPass == mgr->mPass )) {
		this->mOwedPass = 0;
		this->ScheduleUpdate ();
	}
}

//----------------------------------------------------------------//
// The links kept are pushed back in turn, so their order is reversed.
void VEXONode::ClearAttrLink ( uint32_t attrID ) {

	uint32_t id = attrID & ATTR_ID_MASK;
	bool removed = false;

	VEXONodeLink* link = this->mPullLinks;
	this->mPullLinks = nullptr;
	while ( link ) {
		VEXONodeLink* next = link->mNextInTarget;
		if (( link->mTargetAttrID & ATTR_ID_MASK ) == id ) {
			link->mSourceNode->RemovePushLink ( *link );
			delete link;
			removed = true;
		}
		else {
			link->mNextInTarget = this->mPullLinks;
			this->mPullLinks = link;
		}
		link = next;
	}
	this->mPullVersion++;

	if ( removed ) {
		this->ScheduleUpdate ();
	}
}

//----------------------------------------------------------------//
void VEXONode::ClearNodeLink ( VEXONode& source ) {

	for ( ;; ) {
		VEXONodeLink* link = this->mPullLinks;
		while ( link && !( link->mSourceNode == &source && link->mTargetAttrID == NULL_ATTR )) {
			link = link->mNextInTarget;
		}
		if ( !link ) return;
		this->RemovePullLink ( *link );
		source.RemovePushLink ( *link );
		delete link;
	}
}

//----------------------------------------------------------------//
void VEXONode::SetAttrEaser ( AttrEaser easer ) {
	sAttrEaser = easer;
}

//----------------------------------------------------------------//
VEXONodeLink* VEXONode::FindPullLink ( uint32_t attrID ) {

	uint32_t id = attrID & ATTR_ID_MASK;
	for ( VEXONodeLink* link = this->mPullLinks; link; link = link->mNextInTarget ) {
		if (( link->mTargetAttrID & ATTR_ID_MASK ) == id ) return link;
	}
	return nullptr;
}

//----------------------------------------------------------------//
float* VEXONode::FindFloatField ( uint32_t attrID ) {
	return nullptr;
}

//----------------------------------------------------------------//
void VEXONode::FinishUpdate () {

	if ( this->mMayListen ) {
		this->Raise ( EVENT_UPDATE );
	}
	this->OnNodeUpdate ();
	this->mState = STATE_ACTIVE;
}

//----------------------------------------------------------------//
void VEXONode::ForceUpdate () {

	this->ScheduleUpdate ();
	this->Update ();
}

//----------------------------------------------------------------//
uint32_t VEXONode::CountWalkHolds () const {

	return VEXONodeMgr::QueueOf ( *this ) ? 1 : 0;
}

//----------------------------------------------------------------//
// Nothing may hold it any more, but the queue still walks it: it stays until
// the pass is over, as it would if the queue held it.
void VEXONode::Free () {

	VEXONodeMgr* queue = VEXONodeMgr::QueueOf ( *this );
	if ( queue ) {
		queue->DeferFree ( *this );
		return;
	}
	VEXOInstanceEventSource::Free ();
}

//----------------------------------------------------------------//
uint32_t VEXONode::GetState () const {

	VEXONodeMgr* mgr = GetGlobal < VEXONodeMgr >();
	return mgr ? this->StateIn ( *mgr ) : ( uint32_t )STATE_IDLE;
}

//----------------------------------------------------------------//
bool VEXONode::HasAttr ( uint32_t attrID ) {

	if (( attrID & ATTR_ID_MASK ) == NULL_ATTR ) return false;
	VEXOAttrOp op;
	this->ApplyAttrOp ( attrID, op, VEXOAttrOp::CHECK );
	return op.mFlags != 0;
}

//----------------------------------------------------------------//
// The state is set before the sources are queued, so that a cycle leading
// back here finds this node queued already.
void VEXONode::MarkScheduled ( VEXONodeMgr& mgr ) {

	uint32_t previous = this->StateIn ( mgr );
	this->mState = STATE_SCHEDULED;
	if ( previous == STATE_IDLE ) {
		mgr.PushBack ( *this );
		if ( this->mPullLinks ) {
			this->ActivateSources ( mgr );
		}
	}
	else if ( mgr.mUpdating && !mgr.mRescheduled.Push ( this )) {
		mgr.mRescheduledLost = true;
	}
}

//----------------------------------------------------------------//
inline bool VEXONode::MarkDue ( VEXONodeMgr& mgr ) {

	uint32_t state = this->StateIn ( mgr );
	if ( state == STATE_SCHEDULED || state == STATE_UPDATING ) return false;
	this->MarkScheduled ( mgr );
	return true;
}

//----------------------------------------------------------------//
void VEXONode::OnNodeUpdate () {
}

//----------------------------------------------------------------//
void VEXONode::PullLink ( VEXONodeLink& link, VEXOAttrOp& op ) {

	link.mSourceNode->ApplyAttrOp ( link.mSourceAttrID, op, VEXOAttrOp::GET );
}

//----------------------------------------------------------------//
// A new link goes to the head of both lists.
void VEXONode::PushLink ( VEXONodeLink& link ) {

	VEXONode* source = link.mSourceNode;
	link.mNextInSource = source->mPushLinks;
	source->mPushLinks = &link;
	link.mNextInTarget = this->mPullLinks;
	this->mPullLinks = &link;
	this->mPullVersion++;
}

//----------------------------------------------------------------//
// Rebuilds the list without the link, which reverses the links that remain.
void VEXONode::RemovePullLink ( VEXONodeLink& link ) {

	VEXONodeLink* cursor = this->mPullLinks;
	this->mPullLinks = nullptr;
	while ( cursor ) {
		VEXONodeLink* next = cursor->mNextInTarget;
		if ( cursor != &link ) {
			cursor->mNextInTarget = this->mPullLinks;
			this->mPullLinks = cursor;
		}
		cursor = next;
	}
	link.mNextInTarget = nullptr;
	this->mPullVersion++;
}

//----------------------------------------------------------------//
void VEXONode::RemovePushLink ( VEXONodeLink& link ) {

	VEXONodeLink* cursor = this->mPushLinks;
	this->mPushLinks = nullptr;
	while ( cursor ) {
		VEXONodeLink* next = cursor->mNextInSource;
		if ( cursor != &link ) {
			cursor->mNextInSource = this->mPushLinks;
			this->mPushLinks = cursor;
		}
		cursor = next;
	}
	link.mNextInSource = nullptr;
}

//----------------------------------------------------------------//
// Follows the link from its source to this node: a source that no longer
// answers must not hand on the value of the previous link.
inline void VEXONode::ForwardLink ( VEXONodeLink& link ) {

	if ( link.mForward ) {
		VEXOAttrOp op;
		link.mSourceNode->ApplyAttrOp ( link.mSourceAttrID, op, VEXOAttrOp::GET );
		this->ApplyAttrOp ( link.mTargetAttrID, op, VEXOAttrOp::SET );
	}
}

//----------------------------------------------------------------//
// Brings this scheduled node up to date: each scheduled source first, then
// the link's value. Most nodes' links copy nothing and lead to sources up to
// date already (a body's props): they are passed over here, in a loop that
// calls nothing, and FollowLinks takes the list on from the first other one.
void VEXONode::RunUpdate ( VEXONodeMgr& mgr ) {

	this->mState = STATE_UPDATING;

	for ( VEXONodeLink* link = this->mPullLinks; link; link = link->mNextInTarget ) {
		if ( link->mForward || ( link->mSourceNode->StateIn ( mgr ) == STATE_SCHEDULED )) {
			this->FollowLinks ( mgr, link );
			return;
		}
	}
	this->FinishUpdate ();
}

//----------------------------------------------------------------//
// Listeners and OnNodeUpdate may run Lua that changes links or drops nodes,
// so a list that changed meanwhile is started over instead of following a
// link that may be gone; the nodes themselves are queued, so none is freed
// before the pass ends. The walk starts only at the first source still due.
void VEXONode::FollowLinks ( VEXONodeMgr& mgr, VEXONodeLink* link ) {

	uint32_t version = this->mPullVersion;
	while ( link ) {
		if ( link->mSourceNode->StateIn ( mgr ) == STATE_SCHEDULED ) {
			this->WalkSources ( mgr, link, version );
			return;
		}
		VEXONodeLink* next = link->mNextInTarget;
		this->ForwardLink ( *link );
		link = next;
		if ( version != this->mPullVersion ) {
			version = this->mPullVersion;
			link = this->mPullLinks;
		}
	}
	this->FinishUpdate ();
}

//----------------------------------------------------------------//
// RunUpdate's walk, from this node's link to a source still due, on the
// manager's stack: each frame's node is finished once its list is done.
void VEXONode::WalkSources ( VEXONodeMgr& mgr, VEXONodeLink* link, uint32_t version ) {

	TQLeanStack < VEXONodeWalkFrame, 64 >& stack = mgr.mWalkStack;
	uint32_t base = stack.GetTop ();

	if ( !stack.Push ({ this, link, version })) {
		this->FinishUpdate ();
		return;
	}

	while ( stack.GetTop () > base ) {

		VEXONodeWalkFrame& frame = stack.Peek ();
		VEXONode* node = frame.mNode;
		if ( frame.mVersion != node->mPullVersion ) {
			frame.mVersion = node->mPullVersion;
			frame.mLink = node->mPullLinks;
		}

		VEXONodeLink* next = frame.mLink;
		if ( !next ) {
			stack.Pop ();
			node->FinishUpdate ();
			continue;
		}

		// A source in a cycle is updating already and is read as it stands.
		VEXONode* source = next->mSourceNode;
		if ( source->StateIn ( mgr ) == STATE_SCHEDULED ) {
			source->mState = STATE_UPDATING;
			if ( stack.Push ({ source, source->mPullLinks, source->mPullVersion })) continue;
			source->mState = STATE_SCHEDULED;
		}

		frame.mLink = next->mNextInTarget;
		node->ForwardLink ( *next );
	}
}

//----------------------------------------------------------------//
void VEXONode::ScheduleUpdate () {

	VEXONodeMgr* mgr = GetGlobal < VEXONodeMgr >();
	if ( mgr ) {
		this->ScheduleUpdateIn ( *mgr );
	}
}

//----------------------------------------------------------------//
// Queues this node and, depth first, every node that depends on it.
void VEXONode::ScheduleUpdateIn ( VEXONodeMgr& mgr ) {

	if ( this->MarkDue ( mgr ) && this->mPushLinks ) {
		this->ScheduleDependents ( mgr );
	}
}

//----------------------------------------------------------------//
// Most dependents (a body's props) have none of their own: they are queued
// here, and the walk's stack is taken only below one that has.
void VEXONode::ScheduleDependents ( VEXONodeMgr& mgr ) {

	for ( VEXONodeLink* link = this->mPushLinks; link; link = link->mNextInSource ) {
		VEXONode* target = link->mTargetNode;
		if ( target->MarkDue ( mgr ) && target->mPushLinks ) {
			target->WalkDependents ( mgr );
		}
	}
}

//----------------------------------------------------------------//
void VEXONode::WalkDependents ( VEXONodeMgr& mgr ) {

	TQLeanStack < VEXONodeWalkFrame, 64 >& stack = mgr.mWalkStack;
	uint32_t base = stack.GetTop ();
	stack.Push ({ this, this->mPushLinks, 0 });

	while ( stack.GetTop () > base ) {

		VEXONodeWalkFrame& frame = stack.Peek ();
		VEXONodeLink* link = frame.mLink;
		if ( !link ) {
			stack.Pop ();
			continue;
		}
		frame.mLink = link->mNextInSource;

		VEXONode* target = link->mTargetNode;
		if ( target->MarkDue ( mgr ) && target->mPushLinks ) {
			stack.Push ({ target, target->mPushLinks, 0 });
		}
	}
}

//----------------------------------------------------------------//
// Links made later in the pass need no owed update: a new source is read as
// it stands, and a script that links this node's attribute schedules it.
void VEXONode::ScheduleUpdateIfSeenIn ( VEXONodeMgr& mgr ) {

	if ( this->mPullLinks || this->mPushLinks || this->mMayListen ) {
		this->ScheduleUpdateIn ( mgr );
		return;
	}
	this->mOwedPass = mgr.mPass;
}

//----------------------------------------------------------------//
// There is at most one link per target attribute: linking it again re-points
// that link to the new source.
void VEXONode::SetAttrLink ( uint32_t attrID, VEXONode* source, uint32_t sourceAttrID ) {

	if (( attrID & ATTR_ID_MASK ) == NULL_ATTR ) return;

	VEXOAttrOp sourceOp;
	bool usable = source && (( sourceAttrID & ATTR_ID_MASK ) != NULL_ATTR );
	if ( usable ) {
		source->ApplyAttrOp ( sourceAttrID, sourceOp, VEXOAttrOp::CHECK );
		usable = sourceOp.mFlags != 0;
	}

	VEXOAttrOp targetOp;
	this->ApplyAttrOp ( attrID, targetOp, VEXOAttrOp::CHECK );
	uint32_t targetID = attrID | targetOp.mFlags;

	if ( !usable ) {
		this->ClearAttrLink ( attrID );
		return;
	}
	uint32_t sourceID = sourceAttrID | sourceOp.mFlags;

	VEXONodeLink* link = this->FindPullLink ( attrID );
	if ( link ) {
		if ( link->mSourceNode != source ) {
			link->mSourceNode->RemovePushLink ( *link );
			link->mNextInSource = source->mPushLinks;
			source->mPushLinks = link;
		}
	}
	else {
		link = new ( std::nothrow ) VEXONodeLink ();
		if ( !link ) return;
		link->mSourceNode = source;
		link->mTargetNode = this;
		link->mTargetAttrID = targetID;
		this->PushLink ( *link );
	}

	link->mSourceNode = source;
	link->mSourceAttrID = sourceID;
	link->mForward = ( sourceID & VEXOAttrOp::ATTR_READ ) && ( link->mTargetAttrID & VEXOAttrOp::ATTR_WRITE );
	VEXOAttrOp trait;
	if ( sourceOp.mFixed ) {
		source->ApplyAttrOp ( sourceAttrID, trait, VEXOAttrOp::GET );
	}
	link->mTrait = trait.GetTrait ();
	link->mTraitTypeID = link->mTrait ? trait.mTypeID : 0;

	this->ActivateAfter ( *source );
}

//----------------------------------------------------------------//
void VEXONode::SetNodeLink ( VEXONode& source ) {

	if ( &source == this ) return;
	for ( VEXONodeLink* link = this->mPullLinks; link; link = link->mNextInTarget ) {
		if ( link->mSourceNode == &source && link->mTargetAttrID == NULL_ATTR ) return;
	}

	VEXONodeLink* link = new ( std::nothrow ) VEXONodeLink ();
	if ( !link ) return;
	link->mSourceNode = &source;
	link->mTargetNode = this;
	link->mSourceAttrID = NULL_ATTR;
	link->mTargetAttrID = NULL_ATTR;
	this->PushLink ( *link );

	this->ActivateAfter ( source );
}

//----------------------------------------------------------------//
// Only a scheduled node is updated. Any other is left as it is: an idle node
// is not in the queue, so marking it active would keep it out of the queue
// for good.
void VEXONode::Update () {

	VEXONodeMgr* mgr = GetGlobal < VEXONodeMgr >();
	if ( mgr && ( this->StateIn ( *mgr ) == STATE_SCHEDULED )) {
		this->RunUpdate ( *mgr );
	}
}

//----------------------------------------------------------------//
VEXONode::VEXONode () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
// A queued node is freed only once the pass is over, so a dying node is
// never queued. Its dependents are not scheduled.
VEXONode::~VEXONode () {

	while ( VEXONodeLink* link = this->mPullLinks ) {
		this->mPullLinks = link->mNextInTarget;
		link->mSourceNode->RemovePushLink ( *link );
		delete link;
	}
	while ( VEXONodeLink* link = this->mPushLinks ) {
		this->mPushLinks = link->mNextInSource;
		link->mTargetNode->RemovePullLink ( *link );
		delete link;
	}
}
