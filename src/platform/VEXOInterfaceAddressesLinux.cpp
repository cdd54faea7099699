// VEXOInterfaceAddressesLinux: getifaddrs, with the numeric form of each
// IPv4 and IPv6 address.
#include "platform/VEXOInterfaceAddressesLinux.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <unistd.h>

//----------------------------------------------------------------//
std::unique_ptr < VEXOInterfaceAddresses > VEXOInterfaceAddresses::CreateLinux () {
	return std::unique_ptr < VEXOInterfaceAddresses >( new VEXOInterfaceAddressesLinux ());
}

//----------------------------------------------------------------//
bool VEXOInterfaceAddressesLinux::ReadEntries ( std::vector < Entry >& entries ) {

	ifaddrs* list = nullptr;
	// On failure there is no list to free, so returning here leaks nothing.
	if ( getifaddrs ( &list ) != 0 ) return false;

	for ( ifaddrs* item = list; item; item = item->ifa_next ) {
		if ( !item->ifa_name ) continue;

		Entry entry;
		entry.mName = item->ifa_name;
		entry.mUp = ( item->ifa_flags & IFF_UP ) != 0;
		entry.mLoopback = ( item->ifa_flags & IFF_LOOPBACK ) != 0;
		// Only the folder's existence is tested, not its content.
		entry.mWireless = access (( "/sys/class/net/" + entry.mName + "/wireless" ).c_str (), F_OK ) == 0;

		// Starts empty, so an entry of another family, or one whose conversion fails, gets an
		// empty address. INET6_ADDRSTRLEN has room for the longest IPv6 text and its terminator,
		// and so for IPv4 too.
		char text [ INET6_ADDRSTRLEN ] = "";
		// getifaddrs may give an interface without an address. AF_UNSPEC then skips both branches,
		// and the entry is still listed, as FAMILY_OTHER.
		int family = item->ifa_addr ? item->ifa_addr->sa_family : AF_UNSPEC;
		if ( family == AF_INET ) {
			entry.mFamily = FAMILY_IPV4;
			inet_ntop ( AF_INET, &(( const sockaddr_in* )item->ifa_addr )->sin_addr, text, sizeof ( text ));
		}
		else if ( family == AF_INET6 ) {
			entry.mFamily = FAMILY_IPV6;
			inet_ntop ( AF_INET6, &(( const sockaddr_in6* )item->ifa_addr )->sin6_addr, text, sizeof ( text ));
		}
		entry.mAddress = text;
		entries.push_back ( entry );
	}
	// The entries hold their own copies of the names and addresses, so the list can be released
	// here.
	freeifaddrs ( list );
	return true;
}
