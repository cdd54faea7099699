// Hardware address lookup through the interface list's link-layer entries.
#include "foundation/TQMacAddress.h"

#include <cstring>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>

// Walks the system's interface list once, holding the first usable entry as a fallback until a
// preferred one ends the search. The address buffer starts zeroed, so a failed lookup still
// formats as twelve digits.
STLString TQGetMACAddress () {
	uint8_t address [ 6 ] = {};

	ifaddrs* list = nullptr;
	if ( getifaddrs ( &list ) == 0 ) {
		const sockaddr_ll* chosen = nullptr;
		for ( ifaddrs* item = list; item; item = item->ifa_next ) {
			if ( !item->ifa_addr || item->ifa_addr->sa_family != AF_PACKET ) continue;
			if ( item->ifa_flags & IFF_LOOPBACK ) continue;
			const sockaddr_ll* link = reinterpret_cast < const sockaddr_ll* >( item->ifa_addr );
			if ( link->sll_halen != 6 ) continue;
			if ( strcmp ( item->ifa_name, "en0" ) == 0 ) {
				chosen = link;
				break;
			}
			if ( !chosen ) {
				chosen = link;
			}
		}
		if ( chosen ) {
			// The chosen entry points into the list, so its bytes must be copied before
			// freeifaddrs releases it.
			memcpy ( address, chosen->sll_addr, 6 );
		}
		freeifaddrs ( list );
	}

	STLString text;
	text.write ( "%02X%02X%02X%02X%02X%02X", address [ 0 ], address [ 1 ], address [ 2 ], address [ 3 ], address [ 4 ], address [ 5 ]);
	return text;
}
