// TQLeanArray: a fixed-size array that owns its elements, sized at run time.
// Bounds are the caller's to respect; the array only owns and resizes storage.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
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

	// The most bytes one array sized from a script's count may take: beyond
	// it the storage either cannot be had or takes seconds to clear.
	static constexpr uint64_t RESERVE_BYTE_LIMIT = 256ull << 20;

	// Init for a count that comes from outside: false, with the array left as
	// it was, when the elements would pass RESERVE_BYTE_LIMIT or the storage
	// cannot be had. The old elements go only once the new ones exist.
	bool TryInit ( uint32_t size ) {
		if (( uint64_t )size * sizeof ( TYPE ) > RESERVE_BYTE_LIMIT ) return false;
		TYPE* data = nullptr;
		if ( size ) {
			data = new ( std::nothrow ) TYPE [ size ]();
			if ( !data ) return false;
		}
		this->Adopt ( data, size );
		return true;
	}

	// Storage for size elements left as the allocator gives it, for bytes
	// about to be overwritten whole (a file read straight into them), with no
	// cap but the memory: false, the array as it was, when it cannot be had.
	bool TryAllocate ( uint32_t size ) {
		return this->TryAllocateKeeping ( size, 0 );
	}

	// TryAllocate that keeps the first min ( old, new ) elements.
	bool TryReallocate ( uint32_t size ) {
		return this->TryAllocateKeeping ( size, size < this->mSize ? size : this->mSize );
	}

	// Drops the elements past size and keeps the storage: for the few bytes
	// a block sized to a bound did not fill.
	void Truncate ( uint32_t size ) {
		static_assert ( std::is_trivial < TYPE >::value, "only plain data is dropped without its destructor" );
		if ( size < this->mSize ) this->mSize = size;
		if ( this->mSize == 0 ) this->Clear ();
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

	// New storage of size elements, uninitialised but for the first keep
	// copied from the old; false, the array as it was, when it cannot be had.
	bool TryAllocateKeeping ( uint32_t size, uint32_t keep ) {
		static_assert ( std::is_trivial < TYPE >::value, "only plain data may be left uninitialised" );
		TYPE* data = size ? new ( std::nothrow ) TYPE [ size ] : nullptr;
		if ( size && !data ) return false;
		if ( keep ) memcpy ( data, this->mData, keep * sizeof ( TYPE ));
		this->Adopt ( data, size );
		return true;
	}

	// Drops the old storage and takes the new, of size elements.
	void Adopt ( TYPE* data, uint32_t size ) {
		this->Clear ();
		this->mData = data;
		this->mSize = size;
	}

	uint32_t	mSize = 0;
	TYPE*		mData = nullptr;
};
