// UUID generation from /dev/urandom.
#include "foundation/TQGuid.h"

#include "foundation/TQLog.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// Fills 16 bytes from the random device, fixes the version and variant bits and prints the bytes
// as dashed hex. A failed or short read gives an empty string, not a partly random identifier.
static bool ReadRandomBytes ( uint8_t* bytes, size_t size ) {
	int file = open ( "/dev/urandom", O_RDONLY | O_CLOEXEC );
	if ( file < 0 ) return false;
	size_t done = 0;
	while ( done < size ) {
		ssize_t read = ::read ( file, bytes + done, size - done );
		if ( read < 0 && errno == EINTR ) continue;
		if ( read <= 0 ) break;
		done += ( size_t )read;
	}
	close ( file );
	return done == size;
}

STLString TQGenerateGUID () {
	uint8_t bytes [ 16 ];
	if ( !ReadRandomBytes ( bytes, sizeof ( bytes ))) {
		TQLog::PrintFile ( stderr, "GUID: cannot read /dev/urandom: %s\n", strerror ( errno ));
		return STLString ();
	}
	// Byte 6 of 0xAB becomes 0x4B here, and byte 8 of 0xFF becomes 0xBF below; the other 122 bits
	// stay random.
	bytes [ 6 ] = ( bytes [ 6 ] & 0x0F ) | 0x40;	// version 4
	bytes [ 8 ] = ( bytes [ 8 ] & 0x3F ) | 0x80;	// the standard variant

	STLString text;
	for ( int i = 0; i < 16; ++i ) {
		if ( i == 4 || i == 6 || i == 8 || i == 10 ) {
			text += '-';
		}
		text.write ( "%02x", bytes [ i ]);
	}
	return text;
}
