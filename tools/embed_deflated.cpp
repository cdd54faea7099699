// embed_deflated: the build step that turns one file into a C source holding
// it as raw deflate data (no zlib or gzip wrapper), with a zero byte added
// before compressing so that the inflated bytes are a C string.
//
//   embed_deflated <input file> <output .c file> <symbol>
//
// The source defines `const unsigned char <symbol>[]` with the compressed
// bytes and `const unsigned int <symbol>Size` with their count.
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const int RAW_DEFLATE_WINDOW_BITS = -15;
const int MEMORY_LEVEL = 8;

//----------------------------------------------------------------//
bool Deflate ( const std::string& text, std::vector < unsigned char >& packed ) {

	z_stream stream = {};
	if ( deflateInit2 ( &stream, Z_BEST_COMPRESSION, Z_DEFLATED, RAW_DEFLATE_WINDOW_BITS, MEMORY_LEVEL, Z_DEFAULT_STRATEGY ) != Z_OK ) {
		return false;
	}
	// Text is the terminated string with its zero byte.
	uLong length = ( uLong )text.size () + 1;
	packed.resize ( deflateBound ( &stream, length ));
	stream.next_in = ( Bytef* )text.c_str ();
	stream.avail_in = ( uInt )length;
	stream.next_out = packed.data ();
	stream.avail_out = ( uInt )packed.size ();
	int status = deflate ( &stream, Z_FINISH );
	packed.resize ( stream.total_out );
	deflateEnd ( &stream );
	return status == Z_STREAM_END;
}

//----------------------------------------------------------------//
bool WriteSource ( const std::string& path, const std::string& input, const std::string& symbol, const std::vector < unsigned char >& packed ) {

	std::string temporary = path + ".tmp";
	FILE* file = fopen ( temporary.c_str (), "w" );
	if ( !file ) return false;

	fprintf ( file, "/* Generated at build time from %s: do not edit. */\n\n", input.c_str ());
	fprintf ( file, "const unsigned char %s[] = {", symbol.c_str ());
	for ( size_t i = 0; i < packed.size (); ++i ) {
		fprintf ( file, "%s0x%02x,", ( i % 16 ) ? " " : "\n\t", packed [ i ]);
	}
	fprintf ( file, "\n};\n\nconst unsigned int %sSize = sizeof ( %s );\n", symbol.c_str (), symbol.c_str ());

	bool written = !ferror ( file );
	written = ( fclose ( file ) == 0 ) && written;
	return written && rename ( temporary.c_str (), path.c_str ()) == 0;
}

} // namespace

//----------------------------------------------------------------//
int main ( int argc, char** argv ) {

	if ( argc != 4 ) {
		fprintf ( stderr, "usage: embed_deflated <input file> <output .c file> <symbol>\n" );
		return 2;
	}
	std::ifstream in ( argv [ 1 ], std::ios::binary );
	if ( !in ) {
		fprintf ( stderr, "embed_deflated: cannot read '%s'\n", argv [ 1 ]);
		return 1;
	}
	std::string text (( std::istreambuf_iterator < char >( in )), std::istreambuf_iterator < char >());

	std::vector < unsigned char > packed;
	if ( !Deflate ( text, packed )) {
		fprintf ( stderr, "embed_deflated: cannot compress '%s'\n", argv [ 1 ]);
		return 1;
	}
	if ( !WriteSource ( argv [ 2 ], argv [ 1 ], argv [ 3 ], packed )) {
		fprintf ( stderr, "embed_deflated: cannot write '%s'\n", argv [ 2 ]);
		return 1;
	}
	return 0;
}
