// TQSmallArray: a run-time sized array that owns its elements and keeps up to
// INLINE of them inside itself, so that the common small count costs no heap
// block of its own (and no second cache miss for whoever walks the owner).
// Larger counts go to the heap; both are read through the same pointer.
#pragma once

#include "foundation/TQLeanArray.h"

#include <cstdint>
#include <new>

template < typename TYPE, uint32_t INLINE >
class TQSmallArray {
public:
	// The most bytes one array sized from a script's count may take.
	static constexpr uint64_t RESERVE_BYTE_LIMIT = TQLeanArray < TYPE >::RESERVE_BYTE_LIMIT;

	TQSmallArray () = default;

	// The data pointer may point into the array itself: it is neither copied nor moved.
	TQSmallArray ( const TQSmallArray& ) = delete;
	TQSmallArray& operator= ( const TQSmallArray& ) = delete;

	~TQSmallArray () {
		this->Clear ();
	}

	// Drops every element and the heap storage, if any.
	void Clear () {
		for ( uint32_t i = 0; i < this->mSize; ++i ) {
			this->mData [ i ].~TYPE ();
		}
		if ( this->mData != this->Inline ()) {
			::operator delete ( this->mData );
		}
		this->mData = this->Inline ();
		this->mSize = 0;
	}

	bool IsInline () const { return this->mData == this->Inline (); }

	// Sizes the array anew with default-constructed elements, for a count
	// that comes from outside: false, with the array left as it was, when the
	// elements would pass RESERVE_BYTE_LIMIT or the heap storage cannot be had.
	bool TryInit ( uint32_t size ) {
		if (( uint64_t )size * sizeof ( TYPE ) > RESERVE_BYTE_LIMIT ) return false;
		TYPE* data = this->Inline ();
		if ( size > INLINE ) {
			data = static_cast < TYPE* >( ::operator new ( size * sizeof ( TYPE ), std::nothrow ));
			if ( !data ) return false;
		}
		this->Clear ();
		for ( uint32_t i = 0; i < size; ++i ) {
			new ( &data [ i ]) TYPE ();
		}
		this->mData = data;
		this->mSize = size;
		return true;
	}

	uint32_t Size () const { return this->mSize; }

	TYPE& operator[] ( uint32_t index ) { return this->mData [ index ]; }
	const TYPE& operator[] ( uint32_t index ) const { return this->mData [ index ]; }

	TYPE* begin () { return this->mData; }
	TYPE* end () { return this->mData + this->mSize; }
	const TYPE* begin () const { return this->mData; }
	const TYPE* end () const { return this->mData + this->mSize; }

private:
	TYPE* Inline () { return reinterpret_cast < TYPE* >( this->mInline ); }
	const TYPE* Inline () const { return reinterpret_cast < const TYPE* >( this->mInline ); }

	TYPE*		mData = this->Inline ();
	uint32_t	mSize = 0;
	alignas ( TYPE ) unsigned char mInline [ INLINE * sizeof ( TYPE )];
};
