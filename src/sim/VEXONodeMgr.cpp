// VEXONodeMgr: the intrusive update queue, its passes and the per-step update.
#include "sim/VEXONodeMgr.h"

#include "foundation/TQPrefetch.h"
#include "sim/VEXONode.h"

namespace {

// Pass numbers are unique across every context's queue, so that a node's
// number names the one queue it is in; 0 is never one.
uint64_t		sLastPass = 0;
VEXONodeMgr*	sQueues = nullptr;

// What the walk asks for from a node some nodes on: a prop's size. A node
// lies near its object's end, so this takes the rest of that object and most
// of the one laid out after it, which in a pass over props made one after
// another is the next node. Six nodes on, the lines come in time for a body
// and its prop updated after a physics step, where the next node's alone
// did not.
const size_t	PREFETCH_SIZE = 640;
const size_t	PREFETCH_AHEAD = 6;

} // namespace

//----------------------------------------------------------------//
void VEXONodeMgr::DeferFree ( VEXONode& node ) {

	if ( node.mFreeDeferred ) return;
	node.mFreeDeferred = true;
	node.mNextDeferredFree = this->mDeferredFrees;
	this->mDeferredFrees = &node;
}

//----------------------------------------------------------------//
// A node scheduled again by a callback once the walk had passed it is still
// due: it is scheduled again, with its dependents, for the next pass, in
// queue order. Frees run after the queue is idle, so nodes that destructors
// schedule start the next queue.
void VEXONodeMgr::EndPass () {

	bool stillDue = this->mRescheduledLost;
	for ( uint32_t i = 0; ( i < this->mRescheduled.GetTop ()) && !stillDue; ++i ) {
		VEXONode* node = this->mRescheduled [ i ];
		stillDue = this->IsQueued ( *node ) && ( node->mState == VEXONode::STATE_SCHEDULED );
	}
	this->mRescheduled.Reset ();
	this->mRescheduledLost = false;

	TQLeanStack < VEXONode*, 16 > due;
	if ( stillDue ) {
		for ( VEXONode* node = this->mUpdateListHead; node; node = node->mNext ) {
			if (( node->mState == VEXONode::STATE_SCHEDULED ) && due.Push ( node )) {
				node->Retain ();
			}
		}
	}

	this->mPass = ++sLastPass;
	this->mUpdateListHead = nullptr;
	this->mUpdateListTail = nullptr;
	this->FreeDeferred ();
	this->mUpdating = false;

	for ( uint32_t i = 0; i < due.GetTop (); ++i ) {
		due [ i ]->ScheduleUpdate ();
		due [ i ]->Release ();
	}
}

//----------------------------------------------------------------//
// Taken off first: a destructor may free nodes of the next queue, which wait
// for its end.
void VEXONodeMgr::FreeDeferred () {

	VEXONode* node = this->mDeferredFrees;
	this->mDeferredFrees = nullptr;

	while ( node ) {
		VEXONode* next = node->mNextDeferredFree;
		node->mNextDeferredFree = nullptr;
		node->mFreeDeferred = false;
		// Whatever took a hold on it meanwhile keeps it.
		node->Retain ();
		node->Release ();
		node = next;
	}
}

//----------------------------------------------------------------//
void VEXONodeMgr::InsertAfter ( VEXONode& anchor, VEXONode& node ) {

	if ( !anchor.mNext ) {
		this->PushBack ( node );
		return;
	}
	node.mQueuePass = this->mPass;
	node.mPrev = &anchor;
	node.mNext = anchor.mNext;
	anchor.mNext->mPrev = &node;
	anchor.mNext = &node;
}

//----------------------------------------------------------------//
void VEXONodeMgr::InsertBefore ( VEXONode& anchor, VEXONode& node ) {

	if ( !anchor.mPrev ) {
		this->PushFront ( node );
		return;
	}
	node.mQueuePass = this->mPass;
	node.mNext = &anchor;
	node.mPrev = anchor.mPrev;
	anchor.mPrev->mNext = &node;
	anchor.mPrev = &node;
}

//----------------------------------------------------------------//
bool VEXONodeMgr::IsQueued ( const VEXONode& node ) const {

	return node.mQueuePass == this->mPass;
}

//----------------------------------------------------------------//
void VEXONodeMgr::PushBack ( VEXONode& node ) {

	node.mQueuePass = this->mPass;
	node.mPrev = this->mUpdateListTail;
	node.mNext = nullptr;
	if ( this->mUpdateListTail ) {
		this->mUpdateListTail->mNext = &node;
	}
	else {
		this->mUpdateListHead = &node;
	}
	this->mUpdateListTail = &node;
}

//----------------------------------------------------------------//
void VEXONodeMgr::PushFront ( VEXONode& node ) {

	node.mQueuePass = this->mPass;
	node.mPrev = nullptr;
	node.mNext = this->mUpdateListHead;
	if ( this->mUpdateListHead ) {
		this->mUpdateListHead->mPrev = &node;
	}
	else {
		this->mUpdateListTail = &node;
	}
	this->mUpdateListHead = &node;
}

//----------------------------------------------------------------//
// In three stages, each using what the one before brought in: the node,
// then its first dependent's link, then that dependent.
void VEXONodeMgr::ScheduleEach ( VEXONode* const* nodes, size_t count ) {

	static constexpr size_t NODE_AHEAD = 16;
	static constexpr size_t LINK_AHEAD = 8;
	static constexpr size_t DEPENDENT_AHEAD = 4;

	for ( size_t i = 0; i < count; ++i ) {
		if ( i + NODE_AHEAD < count ) {
			TQPrefetch ( nodes [ i + NODE_AHEAD ], NODE_SPAN );
		}
		if ( i + LINK_AHEAD < count ) {
			if ( const VEXONodeLink* link = nodes [ i + LINK_AHEAD ]->mPushLinks ) {
				TQPrefetch ( link, sizeof ( VEXONodeLink ));
			}
		}
		if ( i + DEPENDENT_AHEAD < count ) {
			if ( const VEXONodeLink* link = nodes [ i + DEPENDENT_AHEAD ]->mPushLinks ) {
				TQPrefetch ( link->mTargetNode, NODE_SPAN );
			}
		}
		nodes [ i ]->ScheduleUpdateIn ( *this );
	}
}

//----------------------------------------------------------------//
VEXONodeMgr* VEXONodeMgr::QueueOf ( const VEXONode& node ) {

	for ( VEXONodeMgr* queue = sQueues; queue; queue = queue->mNextQueue ) {
		if ( queue->IsQueued ( node )) return queue;
	}
	return nullptr;
}

//----------------------------------------------------------------//
void VEXONodeMgr::Remove ( VEXONode& node ) {

	if ( node.mPrev ) {
		node.mPrev->mNext = node.mNext;
	}
	else if ( this->mUpdateListHead == &node ) {
		this->mUpdateListHead = node.mNext;
	}
	if ( node.mNext ) {
		node.mNext->mPrev = node.mPrev;
	}
	else if ( this->mUpdateListTail == &node ) {
		this->mUpdateListTail = node.mPrev;
	}
	node.mPrev = nullptr;
	node.mNext = nullptr;
	node.mQueuePass = 0;
}

//----------------------------------------------------------------//
// Nodes queued behind the current one during the walk are visited in the
// same walk. The node being updated cannot leave the queue (it is updating,
// so it is never moved, and a queued node is never freed), which keeps its
// next pointer good. A second update started from a callback (a forced
// collection, say) would end the pass under this walk, leaving the node
// being updated marked active outside the queue; it is refused, and this
// walk covers its nodes. The node the walk asks for ahead stays in the queue
// too, though a callback may move it: it is only ever a hint.
void VEXONodeMgr::Update () {

	if ( this->mUpdating ) return;
	this->mUpdating = true;

	// The node asked for ahead is only followed a turn later, once its line
	// had the update of a node to arrive in: following it at once would wait
	// on that very line, one miss a node, as at 40,000 props it is in memory.
	const VEXONode* ahead = this->mUpdateListHead;
	if ( ahead ) {
		TQPrefetch ( ahead, PREFETCH_SIZE );
	}
	for ( size_t i = 0; ahead && ( i < PREFETCH_AHEAD ); ++i ) {
		ahead = ahead->mNext;
		if ( ahead ) {
			TQPrefetch ( ahead, PREFETCH_SIZE );
		}
	}
	for ( VEXONode* node = this->mUpdateListHead; node; node = node->mNext ) {
		if ( ahead ) {
			ahead = ahead->mNext;
			if ( ahead ) {
				TQPrefetch ( ahead, PREFETCH_SIZE );
			}
		}
		if ( node->mState == VEXONode::STATE_SCHEDULED ) {
			node->RunUpdate ( *this );
		}
	}
	this->EndPass ();
}

//----------------------------------------------------------------//
VEXONodeMgr::VEXONodeMgr () :
	mPass ( ++sLastPass ) {

	this->SetType < VEXONodeMgr, VEXOObject >( this );
	this->mNextQueue = sQueues;
	sQueues = this;
}

//----------------------------------------------------------------//
// Out of the list of queues first, so that its nodes are idle when the frees
// it held run.
VEXONodeMgr::~VEXONodeMgr () {

	for ( VEXONodeMgr** link = &sQueues; *link; link = &( *link )->mNextQueue ) {
		if ( *link == this ) {
			*link = this->mNextQueue;
			break;
		}
	}
	this->FreeDeferred ();
}
