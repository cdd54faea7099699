// TQHexDump: the C header layout.
#include "foundation/TQHexDump.h"

#include "foundation/TQStream.h"

// With no column count no index starts a line.
static bool StartsLine ( uint32_t index, uint32_t columns ) {
	return columns && ( index % columns == 0 );
}

void TQHexDump::DumpAsCPPHeader ( TQStream& stream, const char* name, const void* bytes, uint32_t size, uint32_t columns ) {
	const uint8_t* data = static_cast < const uint8_t* >( bytes );

	stream.Print ( "#ifndef _%s_H\n", name );
	stream.Print ( "#define _%s_H\n", name );
	stream.Print ( "\n" );
	stream.Print ( "#define %s_SIZE 0x%08X\n", name, size );
	stream.Print ( "\n" );
	stream.Print ( "unsigned char %s [] = {\n\t", name );

	for ( uint32_t i = 0; i < size; ++i ) {
		if ( i > 0 ) {
			stream.Print ( StartsLine ( i, columns ) ? "\n\t" : " " );
		}
		stream.Print ( "0x%02X,", data [ i ]);
	}
	// For no bytes the last index wraps to the largest value.
	if ( !StartsLine ( size - 1, columns )) {
		stream.Print ( "\n" );
	}

	stream.Print ( "};\n" );
	stream.Print ( "\n" );
	stream.Print ( "#endif\n" );
}
