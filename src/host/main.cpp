// The entry of the vexo program.
#include "host/VEXOHost.h"

int main ( int argc, char** argv ) {

	VEXOHost host;
	return host.Run ( argc, argv );
}
