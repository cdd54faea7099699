// Fuzzes the base64, hex and deflate reader streams: the decoded bytes read
// in one pass are the reference that every later read, after any seek, must
// agree with.
//
// Input: a kind byte, an operation count, three bytes per operation, then the
// encoded source. The kind picks the reader and, for deflate, the window bits.
#include "FuzzCheck.h"

#include "foundation/TQBase64Reader.h"
#include "foundation/TQByteStream.h"
#include "foundation/TQDeflateReader.h"
#include "foundation/TQHexReader.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

const uint32_t	MAX_OPERATIONS	= 32;
const uint32_t	MAX_DECODED		= 1 << 24;	// a bound on inflated output, kept well below the fuzzer's memory limit
const int		WINDOW_BITS []	= { -15, -9, -8, 15, 9, 31, 47 };
const size_t	KIND_COUNT		= 2 + sizeof ( WINDOW_BITS ) / sizeof ( WINDOW_BITS [ 0 ]);

//----------------------------------------------------------------//
std::unique_ptr < TQStreamReader > MakeReader ( uint8_t kind ) {

	kind %= KIND_COUNT;
	if ( kind == 0 ) return std::unique_ptr < TQStreamReader >( new TQBase64Reader );
	if ( kind == 1 ) return std::unique_ptr < TQStreamReader >( new TQHexReader );
	TQDeflateReader* reader = new TQDeflateReader;
	reader->SetWindowBits ( WINDOW_BITS [ kind - 2 ]);
	return std::unique_ptr < TQStreamReader >( reader );
}

//----------------------------------------------------------------//
std::vector < uint8_t > ReadAll ( TQStreamReader& reader ) {

	std::vector < uint8_t > decoded;
	uint8_t buffer [ 4096 ];
	while ( decoded.size () < MAX_DECODED ) {
		uint32_t count = reader.ReadBytes ( buffer, sizeof ( buffer ));
		if ( count == 0 ) break;
		FUZZ_CHECK ( count <= sizeof ( buffer ));
		decoded.insert ( decoded.end (), buffer, buffer + count );
	}
	return decoded;
}

} // namespace

//----------------------------------------------------------------//
extern "C" int LLVMFuzzerTestOneInput ( const uint8_t* data, size_t size ) {

	if ( size < 2 ) return 0;
	uint8_t kind = data [ 0 ];
	uint32_t operationCount = data [ 1 ] % ( MAX_OPERATIONS + 1 );
	size_t header = 2 + 3 * ( size_t )operationCount;
	if ( size < header ) return 0;
	const uint8_t* operations = data + 2;

	TQByteStream source;
	source.SetBuffer ( data + header, ( uint32_t )( size - header ));

	std::unique_ptr < TQStreamReader > reader = MakeReader ( kind );
	if ( !reader->Open ( source )) return 0;
	std::vector < uint8_t > reference = ReadAll ( *reader );
	bool complete = reference.size () < MAX_DECODED;
	bool failed = reader->HasError ();

	// A second pass from the start must decode the same bytes.
	if ( reader->Seek ( 0, SEEK_SET ) == 0 ) {
		FUZZ_CHECK ( reader->GetCursor () == 0 );
		if ( complete ) {
			std::vector < uint8_t > again = ReadAll ( *reader );
			FUZZ_CHECK ( again == reference );
			FUZZ_CHECK ( reader->HasError () == failed );
		}
	}

	std::vector < uint8_t > buffer;
	for ( uint32_t i = 0; i < operationCount; ++i ) {
		const uint8_t* operation = operations + 3 * i;
		uint32_t argument = operation [ 1 ] | ( operation [ 2 ] << 8 );
		uint32_t before = reader->GetCursor ();

		switch ( operation [ 0 ] % 4 ) {
			case 0: {
				buffer.resize ( argument );
				uint32_t count = reader->ReadBytes ( buffer.data (), argument );
				FUZZ_CHECK ( count <= argument );
				FUZZ_CHECK ( reader->GetCursor () == before + count );
				if ( complete ) {
					size_t available = before < reference.size () ? reference.size () - before : 0;
					FUZZ_CHECK ( count == ( argument < available ? argument : available ));
					FUZZ_CHECK ( count == 0 || memcmp ( buffer.data (), reference.data () + before, count ) == 0 );
				}
				break;
			}
			case 1:
				if ( reader->Seek (( long )argument, SEEK_SET ) == 0 ) {
					FUZZ_CHECK ( reader->GetCursor () == argument );
				}
				else {
					FUZZ_CHECK ( reader->GetCursor () == before );
				}
				break;
			case 2:
				if ( reader->Seek ( -( long )argument, SEEK_CUR ) == 0 ) {
					FUZZ_CHECK ( argument <= before );
					FUZZ_CHECK ( reader->GetCursor () == before - argument );
				}
				else {
					FUZZ_CHECK ( reader->GetCursor () == before );
				}
				break;
			case 3:
				if ( reader->Seek ( -( long )argument, SEEK_END ) != 0 ) {
					FUZZ_CHECK ( reader->GetCursor () == before );
				}
				break;
		}
	}
	reader->Close ();
	FUZZ_CHECK ( reader->GetCaps () == 0 );
	return 0;
}
