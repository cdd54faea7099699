// VEXOSpanList: a one-dimensional allocator over [0, size). Spans tile the
// range in order without gaps; each is free or occupied and carries a
// payload (a glyph cache row keeps the span list of its columns there).
#pragma once

#include <cstdint>
#include <list>

template < typename TYPE >
class VEXOSpanList {
public:

	struct Span {
		uint32_t	mBase = 0;
		uint32_t	mSize = 0;
		bool		mOccupied = false;
		TYPE		mData = TYPE ();
	};

	typedef std::list < Span > Spans;

	//----------------------------------------------------------------//
	// The first free span that fits, split when larger; null when none fits.
	Span* Alloc ( uint32_t size ) {
		for ( auto span = this->mSpans.begin (); span != this->mSpans.end (); ++span ) {
			if ( span->mOccupied || ( span->mSize < size )) continue;
			if ( span->mSize > size ) {
				Span rest;
				rest.mBase = span->mBase + size;
				rest.mSize = span->mSize - size;
				this->mSpans.insert ( std::next ( span ), rest );
				span->mSize = size;
			}
			span->mOccupied = true;
			return &*span;
		}
		return nullptr;
	}

	//----------------------------------------------------------------//
	void Expand ( uint32_t size ) {
		if ( size < this->mSize ) return;
		if ( this->mSpans.empty () || this->mSpans.back ().mOccupied ) {
			if ( size > this->mSize ) {
				Span span;
				span.mBase = this->mSize;
				span.mSize = size - this->mSize;
				this->mSpans.push_back ( span );
			}
		}
		else {
			this->mSpans.back ().mSize += size - this->mSize;
		}
		this->mSize = size;
	}

	uint32_t		GetSize				() const { return this->mSize; }
	Spans&			GetSpans			() { return this->mSpans; }
	const Spans&	GetSpans			() const { return this->mSpans; }

private:
	Spans			mSpans;
	uint32_t		mSize = 0;
};
