// TQPrefetch: asks the processor for an object's cache lines ahead of use.
// The passes over tens of thousands of props and actions wait on memory more
// than they compute; each asks for what it takes a little later. A prefetch
// never faults, so a span past the object's end only warms what goes unused.
#pragma once

#include <cstddef>

//----------------------------------------------------------------//
// Every line the span [ object, object + size ) touches: one a line apart
// from the start, then the last byte's, as a span that does not start on a
// line ends in one more. A size known where it is called unrolls.
inline void TQPrefetch ( const void* object, size_t size ) {

	static constexpr size_t LINE_SIZE = 64;
	const char* bytes = static_cast < const char* >( object );
	for ( size_t offset = 0; offset < size; offset += LINE_SIZE ) {
		__builtin_prefetch ( bytes + offset );
	}
	if ( size > 1 ) {
		__builtin_prefetch ( bytes + size - 1 );
	}
}
