// counted_ptr: a reference-counted pointer through which several sounds
// share one source. The count lives in a heap record with the pointer and is
// changed atomically, since the render thread copies and drops counted
// pointers while the main thread creates and destroys sounds.
#pragma once

#include <atomic>
#include <utility>

namespace KWOB {

template < typename TYPE >
class counted_ptr {
public:

	//----------------------------------------------------------------//
	counted_ptr () = default;
	explicit counted_ptr ( TYPE* object ) {
		if ( object ) this->mRecord = new Record { object, { 1 }};
	}
	counted_ptr ( const counted_ptr& other ) : mRecord ( other.mRecord ) {
		if ( this->mRecord ) this->mRecord->mCount.fetch_add ( 1, std::memory_order_relaxed );
	}
	counted_ptr ( counted_ptr&& other ) noexcept : mRecord ( other.mRecord ) {
		other.mRecord = nullptr;
	}
	~counted_ptr () {
		this->release ();
	}
	counted_ptr& operator= ( counted_ptr other ) {
		std::swap ( this->mRecord, other.mRecord );
		return *this;
	}

	TYPE*		get			() const { return this->mRecord ? this->mRecord->mObject : nullptr; }
	TYPE*		operator->	() const { return this->get (); }
	explicit	operator bool () const { return this->mRecord != nullptr; }

	// Drops this pointer's reference; the last one deletes the object.
	void release () {
		if ( this->mRecord && ( this->mRecord->mCount.fetch_sub ( 1, std::memory_order_acq_rel ) == 1 )) {
			delete this->mRecord->mObject;
			delete this->mRecord;
		}
		this->mRecord = nullptr;
	}

private:

	struct Record {
		TYPE*				mObject;
		std::atomic < long >	mCount;
	};

	Record*		mRecord = nullptr;
};

} // namespace KWOB
