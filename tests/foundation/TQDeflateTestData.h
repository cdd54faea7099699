// Shared inputs for the deflate tests: data that compresses to several
// 2048-byte chunks of output and does not shrink to nothing.
#pragma once

#include <cstdint>
#include <string>

inline std::string MakeDeflateTestData ( uint32_t size ) {
	std::string data;
	data.reserve ( size );
	uint32_t seed = 12345;
	for ( uint32_t i = 0; i < size; ++i ) {
		seed = seed * 1103515245 + 12345;
		// Mostly text-like with some noise so the output is not trivial.
		data += ( i % 7 == 0 ) ? ( char )( seed >> 24 ) : ( char )( 'a' + ( i / 3 ) % 26 );
	}
	return data;
}
