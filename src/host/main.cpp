// The entry of the vexo program.
#include "foundation/TQSanitizer.h"
#include "host/VEXOHost.h"
#include "platform/VEXOApplication.h"
#include "platform/VEXOXErrorHandler.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#ifdef TQ_ADDRESS_SANITIZER
// The leak checker finds the thread-local blocks of libraries loaded after
// start (the movie and web-view modules' libraries) by watching the C
// library hand them out and guessing their bounds from a layout this C
// library no longer has: it read a wild range and crashed at exit. The
// blocks are heap blocks the threads hold, so the check still scans them
// without watching.
extern "C" const char* __asan_default_options () {

	return "intercept_tls_get_addr=0";
}
#endif

int main ( int argc, char** argv ) {

	// Every thread a library starts from here on leaves SIGINT and SIGTERM
	// to the application's watcher.
	VEXOApplication::BlockTerminationSignals ();
	// Before SDL or a backend opens an X connection: an error on any of them
	// is logged, and ends nothing.
	VEXOXErrorHandler::Install ();

#ifdef __GLIBC__
	// The software GL driver allocates and frees megabytes of vertex and bin
	// storage for every large draw. By default the allocator hands a freed
	// heap top back to the system and faults it in again on the next draw,
	// which costs more than the draw at tens of thousands of sprites, so the
	// host keeps that much of the heap's free top for reuse.
	mallopt ( M_TRIM_THRESHOLD, 256 << 20 );
	mallopt ( M_TOP_PAD, 16 << 20 );
	// Those hold for every arena the allocator makes: each grows by 16 MB
	// at once and never gives back its free top. It makes one whenever
	// more threads allocate at once than ever before, as a movie's
	// streaming threads (and a decoder's, one a core) start while the last
	// movie's still end, by default up to eight a core: memory grew by an
	// arena every hundred movies or so. Eight in all serve the engine's
	// threads and a movie's.
	mallopt ( M_ARENA_MAX, 8 );
#endif

	VEXOHost host;
	return host.Run ( argc, argv );
}
