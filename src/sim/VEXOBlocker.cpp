// VEXOBlocker: the singly linked list of objects waiting on a blocker.
#include "sim/VEXOBlocker.h"

//----------------------------------------------------------------//
void VEXOBlocker::OnUnblock () {
}

//----------------------------------------------------------------//
void VEXOBlocker::RemoveBlocked ( VEXOBlocker& blocked ) {

	// Walks the links rather than the objects, so taking out the head and taking out a later entry
	// are the same assignment.
	VEXOBlocker** slot = &this->mBlockedList;
	while ( *slot && *slot != &blocked ) {
		slot = &( *slot )->mNextBlocked;
	}
	// Not waiting here: its links may belong to another blocker's list, so they stay untouched and
	// no hook runs.
	if ( !*slot ) return;

	*slot = blocked.mNextBlocked;
	// Cleared before the hook, so OnUnblock finds the object unblocked and can set a new blocker
	// that nothing here overwrites.
	blocked.mBlocker = nullptr;
	blocked.mNextBlocked = nullptr;
	blocked.OnUnblock ();
}

//----------------------------------------------------------------//
void VEXOBlocker::SetBlocker ( VEXOBlocker* blocker ) {

	// Also covers null while unblocked. Setting the same blocker again neither runs OnUnblock nor
	// changes the place in the list.
	if ( blocker == this->mBlocker ) return;

	if ( this->mBlocker ) {
		this->mBlocker->RemoveBlocked ( *this );
	}
	if ( blocker ) {
		this->mBlocker = blocker;
		// Goes in at the front: if A and then B wait, the list reads B, A.
		this->mNextBlocked = blocker->mBlockedList;
		blocker->mBlockedList = this;
	}
}

//----------------------------------------------------------------//
void VEXOBlocker::UnblockAll () {

	VEXOBlocker* blocked = this->mBlockedList;
	this->mBlockedList = nullptr;
	while ( blocked ) {
		// Read first, because the link is cleared two lines below.
		VEXOBlocker* next = blocked->mNextBlocked;
		blocked->mBlocker = nullptr;
		blocked->mNextBlocked = nullptr;
		blocked = next;
	}
}

//----------------------------------------------------------------//
void VEXOBlocker::UnblockSelf () {

	if ( this->mBlocker ) {
		this->mBlocker->RemoveBlocked ( *this );
	}
}

//----------------------------------------------------------------//
// A dying object leaves its blocker quietly: no hook runs for it.
VEXOBlocker::~VEXOBlocker () {

	if ( this->mBlocker ) {
		VEXOBlocker** slot = &this->mBlocker->mBlockedList;
		while ( *slot && *slot != this ) {
			slot = &( *slot )->mNextBlocked;
		}
		if ( *slot ) {
			*slot = this->mNextBlocked;
		}
		this->mBlocker = nullptr;
	}
	// Waiting objects hold a plain pointer to this one, which would dangle if it were left set.
	this->UnblockAll ();
}
