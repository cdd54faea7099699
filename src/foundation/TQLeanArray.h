// TQLeanArray: a fixed-size array that owns its elements, sized at run time.
// Bounds are the caller's to respect; the array only owns and resizes storage.
#pragma once

#include <cstdint>
#include <new>
#include <utility>

template <typename TYPE>
class TQLeanArray {
public:
	TQLeanArray () = default;

	TQLeanArray ( TQLeanArray&& other ) noexcept :
		mSize ( other.mSize ),
		mData ( other.mData ) {
		other.mSize = 0;
		other.mData = nullptr;
	}

	TQLeanArray& operator= ( TQLeanArray&& other ) noexcept {
		if ( this != &other ) {
			this->Clear ();
			std::swap ( this->mSize, other.mSize );
			std::swap ( this->mData, other.mData );
		}
		return *this;
	}

	// Owning raw storage: copying would double-free, so an array is only moved.
	TQLeanArray ( const TQLeanArray& ) = delete;
	TQLeanArray& operator= ( const TQLeanArray& ) = delete;

	~TQLeanArray () {
		this->Clear ();
	}

	// Drops every element and the storage.
	void Clear () {
		delete[] this->mData;
		this->mData = nullptr;
		this->mSize = 0;
	}

	TYPE* Data () { return this->mData; }
	const TYPE* Data () const { return this->mData; }

	// Sizes the array anew: every old element is dropped, the new ones are default-constructed.
	void Init ( uint32_t size ) {
		this->Clear ();
		if ( size ) {
			this->mData = new ( std::nothrow ) TYPE [ size ]();
			if ( this->mData ) {
				this->mSize = size;
			}
		}
	}

	// Keeps the first min ( old, new ) elements; a size of 0 only frees.
	void Resize ( uint32_t size ) {
		if ( size == this->mSize ) return;
		if ( size == 0 ) {
			this->Clear ();
			return;
		}
		TYPE* data = new ( std::nothrow ) TYPE [ size ]();
		if ( !data ) return;
		uint32_t keep = size < this->mSize ? size : this->mSize;
		for ( uint32_t i = 0; i < keep; ++i ) {
			data [ i ] = std::move ( this->mData [ i ]);
		}
		delete[] this->mData;
		this->mData = data;
		this->mSize = size;
	}

	uint32_t Size () const { return this->mSize; }

	TYPE& operator[] ( uint32_t index ) { return this->mData [ index ]; }
	const TYPE& operator[] ( uint32_t index ) const { return this->mData [ index ]; }

	TYPE* begin () { return this->mData; }
	TYPE* end () { return this->mData + this->mSize; }
	const TYPE* begin () const { return this->mData; }
	const TYPE* end () const { return this->mData + this->mSize; }

protected:
	uint32_t	mSize = 0;
	TYPE*		mData = nullptr;
};
