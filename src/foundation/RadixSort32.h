// RadixSort32: a stable ascending sort of records by their 32-bit mKey, least
// significant byte first, between the records' storage and a scratch array
// of the same size. It copies nothing for records already in order and skips
// each byte on which all keys agree.
#pragma once

#include <cstdint>

// Returns the storage that holds the sorted records: the source itself when
// it was in order or every pass was skipped, else whichever the last pass wrote.
template < typename TYPE >
TYPE* RadixSort32 ( TYPE* source, TYPE* scratch, uint32_t count ) {

	if ( count == 0 ) return source;

	// 32-bit counters: any number of records an array can hold sorts.
	uint32_t offsets [ 4 ][ 256 ] = {};
	bool ordered = true;
	uint32_t previous = source [ 0 ].mKey;

	for ( uint32_t i = 0; i < count; ++i ) {
		uint32_t key = source [ i ].mKey;
		++offsets [ 0 ][ key & 0xFF ];
		++offsets [ 1 ][ ( key >> 8 ) & 0xFF ];
		++offsets [ 2 ][ ( key >> 16 ) & 0xFF ];
		++offsets [ 3 ][ key >> 24 ];
		ordered = ordered && ( key >= previous );
		previous = key;
	}
	if ( ordered ) return source;

	bool skip [ 4 ];
	for ( uint32_t pass = 0; pass < 4; ++pass ) {
		skip [ pass ] = offsets [ pass ][ ( source [ 0 ].mKey >> ( pass * 8 )) & 0xFF ] == count;
		uint32_t sum = 0;
		for ( uint32_t& offset : offsets [ pass ]) {
			uint32_t occurrences = offset;
			offset = sum;
			sum += occurrences;
		}
	}

	TYPE* from = source;
	TYPE* to = scratch;
	for ( uint32_t pass = 0; pass < 4; ++pass ) {
		if ( skip [ pass ]) continue;
		uint32_t shift = pass * 8;
		uint32_t* offset = offsets [ pass ];
		for ( uint32_t i = 0; i < count; ++i ) {
			to [ offset [ ( from [ i ].mKey >> shift ) & 0xFF ]++ ] = from [ i ];
		}
		TYPE* written = to;
		to = from;
		from = written;
	}
	return from;
}
