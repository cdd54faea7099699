// Fuzzes message catalogues from memory: a catalogue is either refused whole
// or every lookup stays inside it. Keys are taken from the input itself, so
// that stored keys are hit as well as missed; every byte of a translation
// found is read, so a string past the end is caught.
//
// Input: the catalogue file.
#include "FuzzCheck.h"

#include "core/VXHCore.h"
#include "gfx/text/VEXOTextBundle.h"

#include <cstdint>
#include <cstring>

namespace {

const size_t MAX_KEYS = 64;

//----------------------------------------------------------------//
void LookUp ( const VEXOTextBundle& bundle, const char* key, size_t length ) {

	const char* translation = bundle.GetTranslation ( key, length );
	if ( translation ) {
		volatile size_t sink = strlen ( translation );
		( void )sink;
	}
}

} // namespace

//----------------------------------------------------------------//
extern "C" int LLVMFuzzerTestOneInput ( const uint8_t* data, size_t size ) {

	static int context = VXHContextCreate ();
	( void )context;

	if ( size > ( 1 << 24 )) return 0;

	VEXOTextBundle bundle;
	if ( !bundle.Load ( data, size, "fuzz.mo" )) {
		FUZZ_CHECK ( !bundle.IsLoaded ());
		FUZZ_CHECK ( bundle.GetTranslation ( "", 0 ) == nullptr );
		return 0;
	}
	FUZZ_CHECK ( bundle.IsLoaded ());

	LookUp ( bundle, "", 0 );
	// Each zero-terminated run of the input is a key, as the stored keys are.
	const char* text = ( const char* )data;
	size_t keys = 0;
	for ( size_t start = 0; start < size && keys < MAX_KEYS; ++keys ) {
		const void* end = memchr ( text + start, 0, size - start );
		size_t length = end ? ( size_t )(( const char* )end - ( text + start )) : size - start;
		LookUp ( bundle, text + start, length );
		start += length + 1;
	}
	return 0;
}
