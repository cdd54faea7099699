// TQLeanList and TQLeanLink: an intrusive doubly linked list. The link lives
// inside the object it lists, so adding and removing never allocates.
#pragma once

#include <cstdint>

template <typename TYPE> class TQLeanList;

template <typename TYPE>
class TQLeanLink {
public:
	TQLeanLink () = default;
	explicit TQLeanLink ( const TYPE& data ) : mData ( data ) {}

	// A link is its owner's position in a list: it cannot be copied, and it
	// leaves its list when the owner dies so the list never holds a dead link.
	TQLeanLink ( const TQLeanLink& ) = delete;
	TQLeanLink& operator= ( const TQLeanLink& ) = delete;

	~TQLeanLink () {
		if ( this->mList ) {
			this->mList->Remove ( *this );
		}
	}

	TYPE& Data () { return this->mData; }
	const TYPE& Data () const { return this->mData; }
	void SetData ( const TYPE& data ) { this->mData = data; }

	TQLeanList < TYPE >* List () const { return this->mList; }
	TQLeanLink* Next () const { return this->mNext; }
	TQLeanLink* Prev () const { return this->mPrev; }

private:
	friend class TQLeanList < TYPE >;

	TYPE					mData {};
	TQLeanLink*				mPrev = nullptr;
	TQLeanLink*				mNext = nullptr;
	TQLeanList < TYPE >*	mList = nullptr;
};

template <typename TYPE>
class TQLeanList {
public:
	typedef TQLeanLink < TYPE > Link;

	TQLeanList () = default;
	TQLeanList ( const TQLeanList& ) = delete;
	TQLeanList& operator= ( const TQLeanList& ) = delete;

	~TQLeanList () {
		this->Clear ();
	}

	// Detaches every link; the objects holding them are untouched.
	void Clear () {
		Link* link = this->mHead;
		while ( link ) {
			Link* next = link->mNext;
			link->mPrev = nullptr;
			link->mNext = nullptr;
			link->mList = nullptr;
			link = next;
		}
		this->mHead = nullptr;
		this->mTail = nullptr;
		this->mCount = 0;
	}

	uint32_t Count () const { return this->mCount; }
	Link* Head () const { return this->mHead; }
	Link* Tail () const { return this->mTail; }

	// This list becomes a followed by b; a and b are left empty. Links that
	// were here and belong to neither are detached.
	void Join ( TQLeanList& a, TQLeanList& b ) {
		if ( &a != this && &b != this ) {
			this->Clear ();
		}
		Link* head = nullptr;
		Link* tail = nullptr;
		uint32_t count = 0;
		TQLeanList* sources [ 2 ] = { &a, &b };
		for ( TQLeanList* source : sources ) {
			if ( !source->mHead ) continue;	// also b when it is a, already taken
			if ( tail ) {
				tail->mNext = source->mHead;
				source->mHead->mPrev = tail;
			}
			else {
				head = source->mHead;
			}
			tail = source->mTail;
			count += source->mCount;
			source->mHead = nullptr;
			source->mTail = nullptr;
			source->mCount = 0;
		}
		for ( Link* link = head; link; link = link->mNext ) {
			link->mList = this;
		}
		this->mHead = head;
		this->mTail = tail;
		this->mCount = count;
	}

	// Moves the link here from whatever list holds it; returns the new count.
	uint32_t PushBack ( Link& link ) {
		if ( link.mList ) {
			link.mList->Remove ( link );
		}
		link.mList = this;
		link.mPrev = this->mTail;
		link.mNext = nullptr;
		if ( this->mTail ) {
			this->mTail->mNext = &link;
		}
		else {
			this->mHead = &link;
		}
		this->mTail = &link;
		return ++this->mCount;
	}

	uint32_t PushFront ( Link& link ) {
		if ( link.mList ) {
			link.mList->Remove ( link );
		}
		link.mList = this;
		link.mPrev = nullptr;
		link.mNext = this->mHead;
		if ( this->mHead ) {
			this->mHead->mPrev = &link;
		}
		else {
			this->mTail = &link;
		}
		this->mHead = &link;
		return ++this->mCount;
	}

	// A link of another list (or of none) is left alone.
	void Remove ( Link& link ) {
		if ( link.mList != this ) return;
		if ( link.mPrev ) {
			link.mPrev->mNext = link.mNext;
		}
		else {
			this->mHead = link.mNext;
		}
		if ( link.mNext ) {
			link.mNext->mPrev = link.mPrev;
		}
		else {
			this->mTail = link.mPrev;
		}
		link.mPrev = nullptr;
		link.mNext = nullptr;
		link.mList = nullptr;
		--this->mCount;
	}

private:
	Link*		mHead = nullptr;
	Link*		mTail = nullptr;
	uint32_t	mCount = 0;
};
