// TQLeanStack: a stack over a lean array that grows in whole chunks, at least
// doubling each time, so pushes rarely allocate, a deep walk costs linear
// time and the storage is reused after pops.
#pragma once

#include "foundation/TQLeanArray.h"

template <typename TYPE, uint32_t CHUNK = 32>
class TQLeanStack {
public:
	static_assert ( CHUNK > 0, "a stack grows by at least one element" );

	uint32_t GetTop () const { return this->mTop; }
	bool IsEmpty () const { return this->mTop == 0; }

	// The element on top; the stack must not be empty.
	TYPE& Peek () { return this->mArray [ this->mTop - 1 ]; }
	const TYPE& Peek () const { return this->mArray [ this->mTop - 1 ]; }

	// Takes the top element off and returns it; the stack must not be empty.
	TYPE Pop () {
		return std::move ( this->mArray [ --this->mTop ]);
	}

	// Returns false when the storage could not grow.
	bool Push ( const TYPE& value ) {
		if ( this->mTop == this->mArray.Size ()) {
			uint64_t wanted = (( uint64_t )this->mTop * 2 + CHUNK ) / CHUNK * CHUNK;
			if ( wanted > UINT32_MAX ) {
				wanted = UINT32_MAX;
			}
			if ( wanted <= this->mTop ) return false;
			this->mArray.Resize (( uint32_t )wanted );
			if ( this->mArray.Size () != wanted ) return false;
		}
		this->mArray [ this->mTop++ ] = value;
		return true;
	}

	// Forgets every element but keeps the storage for the next pushes.
	void Reset () { this->mTop = 0; }

	// Frees the storage too.
	void Clear () {
		this->mArray.Clear ();
		this->mTop = 0;
	}

	// Elements from the bottom (0) up; the index must be below GetTop.
	TYPE& operator[] ( uint32_t index ) { return this->mArray [ index ]; }
	const TYPE& operator[] ( uint32_t index ) const { return this->mArray [ index ]; }

private:
	TQLeanArray < TYPE >	mArray;
	uint32_t				mTop = 0;
};
