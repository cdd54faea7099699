// VEXONodeMgr: the intrusive update queue and the per-step update.
#include "sim/VEXONodeMgr.h"

#include "sim/VEXONode.h"

//----------------------------------------------------------------//
void VEXONodeMgr::InsertAfter ( VEXONode& anchor, VEXONode& node ) {

	if ( !anchor.mNext ) {
		this->PushBack ( node );
		return;
	}
	node.Retain ();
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
	node.Retain ();
	node.mNext = &anchor;
	node.mPrev = anchor.mPrev;
	anchor.mPrev->mNext = &node;
	anchor.mPrev = &node;
}

//----------------------------------------------------------------//
void VEXONodeMgr::PushBack ( VEXONode& node ) {

	node.Retain ();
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

	node.Retain ();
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
// Takes the whole queue off first, so that nodes scheduled by destructors
// that the releases run start a queue of their own. With keepDue, a node
// scheduled again once the walk had passed it keeps the queue's reference and
// goes on the still-due list instead; one walk does both, as a second pass
// over a long queue costs a cache miss per node.
void VEXONodeMgr::ReleaseQueue ( bool keepDue ) {

	VEXONode* node = this->mUpdateListHead;
	this->mUpdateListHead = nullptr;
	this->mUpdateListTail = nullptr;

	while ( node ) {
		VEXONode* next = node->mNext;
		node->mPrev = nullptr;
		node->mNext = nullptr;
		bool due = keepDue && ( node->mState == VEXONode::STATE_SCHEDULED ) && this->mStillDue.Push ( node );
		node->mState = VEXONode::STATE_IDLE;
		if ( !due ) {
			node->Release ();
		}
		node = next;
	}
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
	node.Release ();
}

//----------------------------------------------------------------//
// Nodes queued behind the current one during the walk are visited in the
// same walk. The node being updated cannot leave the queue (it is updating,
// so it is never moved), which keeps its next pointer good. A second update
// started from a callback (a forced collection, say) would release the queue
// under this walk, freeing nodes only the queue held and leaving the node
// being updated marked active outside the queue; it is refused, and this
// walk covers its nodes.
void VEXONodeMgr::Update () {

	if ( this->mUpdating ) return;
	this->mUpdating = true;

	for ( VEXONode* node = this->mUpdateListHead; node; node = node->mNext ) {
		if ( node->mState == VEXONode::STATE_SCHEDULED ) {
			node->RunUpdate ( *this );
		}
	}

	// A node scheduled by a callback once the walk had passed it is still
	// due: it is scheduled again, with its dependents, for the next update.
	this->ReleaseQueue ( true );
	this->mUpdating = false;

	for ( uint32_t i = 0; i < this->mStillDue.GetTop (); ++i ) {
		this->mStillDue [ i ]->ScheduleUpdate ();
		this->mStillDue [ i ]->Release ();
	}
	this->mStillDue.Reset ();
}

//----------------------------------------------------------------//
VEXONodeMgr::VEXONodeMgr () {

	this->SetType < VEXONodeMgr, VEXOObject >( this );
}

//----------------------------------------------------------------//
VEXONodeMgr::~VEXONodeMgr () {

	this->ReleaseQueue ( false );
}
