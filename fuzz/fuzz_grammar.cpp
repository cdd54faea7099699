// Fuzzes the grammar table loader, then a parse with whatever tables it
// accepted: the loader promises the parser tables it may index unchecked.
//
// Input: a 16-bit little-endian table length (its top bit asks for error
// recovery on the terminal "error"), the table file, then the text to parse.
#include "FuzzCheck.h"

#include "foundation/TQByteStream.h"
#include "foundation/TQCgt.h"
#include "foundation/TQLalrParser.h"

#include <cstdint>

//----------------------------------------------------------------//
extern "C" int LLVMFuzzerTestOneInput ( const uint8_t* data, size_t size ) {

	if ( size < 2 ) return 0;
	uint32_t tableLength = ( data [ 0 ] | ( data [ 1 ] << 8 )) & 0x7FFF;
	bool recovery = ( data [ 1 ] & 0x80 ) != 0;
	data += 2;
	size -= 2;
	if ( tableLength > size ) tableLength = ( uint32_t )size;

	TQByteStream table;
	table.SetBuffer ( data, tableLength );
	TQCgt tables;
	bool loaded = tables.Load ( table );
	FUZZ_CHECK ( loaded == tables.IsLoaded ());

	TQByteStream text;
	text.SetBuffer ( data + tableLength, ( uint32_t )( size - tableLength ));
	TQLalrParser parser;
	parser.Init ( tables, recovery ? "error" : nullptr );
	TQSyntaxNode* root = parser.Parse ( text );
	FUZZ_CHECK ( loaded || !root );
	delete root;
	return 0;
}
