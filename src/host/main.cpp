// The entry of the vexo program.
#include "host/VEXOHost.h"
#include "platform/VEXOApplication.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

int main ( int argc, char** argv ) {

	// Every thread a library starts from here on leaves SIGINT and SIGTERM
	// to the application's watcher.
	VEXOApplication::BlockTerminationSignals ();

#ifdef __GLIBC__
	// The software GL driver allocates and frees megabytes of vertex and bin
	// storage for every large draw. By default the allocator hands a freed
	// heap top back to the system and faults it in again on the next draw,
	// which costs more than the draw at tens of thousands of sprites, so the
	// host keeps that much of the heap's free top for reuse.
	mallopt ( M_TRIM_THRESHOLD, 256 << 20 );
	mallopt ( M_TOP_PAD, 16 << 20 );
#endif

	VEXOHost host;
	return host.Run ( argc, argv );
}
