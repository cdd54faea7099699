// VEXOInterfaceAddresses: roles by the interfaces' names and kinds.
#include "platform/VEXOInterfaceAddresses.h"

namespace {

//----------------------------------------------------------------//
bool StartsWith ( const std::string& text, const char* prefix ) {
	// A text shorter than the prefix compares as different, so an empty name matches none of the
	// prefixes used here.
	return text.compare ( 0, std::char_traits < char >::length ( prefix ), prefix ) == 0;
}

//----------------------------------------------------------------//
bool IsCellular ( const VEXOInterfaceAddresses::Entry& entry ) {
	return StartsWith ( entry.mName, "wwan" ) || StartsWith ( entry.mName, "ppp" );
}

//----------------------------------------------------------------//
// Ethernet names as the kernel and udev give them.
bool IsLocal ( const VEXOInterfaceAddresses::Entry& entry ) {
	// Cellular is ruled out first, so a "wwan0" flagged as wireless is not taken for the local
	// network. The prefixes accept names such as "wlan0", "wlp2s0", "eth0" and "enp3s0".
	return !entry.mLoopback && !IsCellular ( entry ) && ( entry.mWireless || StartsWith ( entry.mName, "wl" ) || StartsWith ( entry.mName, "eth" ) || StartsWith ( entry.mName, "en" ));
}

} // namespace

//----------------------------------------------------------------//
bool VEXOInterfaceAddresses::List ( std::vector < Entry >& entries ) {

	entries.clear ();
	if ( !this->ReadEntries ( entries )) {
		// A failed read may have added some entries already; the caller gets an empty list instead
		// of a partial one.
		entries.clear ();
		return false;
	}

	std::string local;
	std::string cellular;
	// Roles take two passes, because an interface can have several entries, one per address. This
	// pass finds the name of the first match that is up; the next marks each entry with that name,
	// so the IPv4 and IPv6 entries of "eth0" both become local.
	for ( const Entry& entry : entries ) {
		if ( !entry.mUp ) continue;
		if ( local.empty () && IsLocal ( entry )) local = entry.mName;
		if ( cellular.empty () && IsCellular ( entry )) cellular = entry.mName;
	}
	for ( Entry& entry : entries ) {
		// The empty checks keep an entry without a name from matching a role that no interface
		// filled.
		entry.mRole = !local.empty () && entry.mName == local ? ROLE_LOCAL : !cellular.empty () && entry.mName == cellular ? ROLE_CELLULAR : ROLE_NONE;
	}
	return true;
}

//----------------------------------------------------------------//
bool VEXOInterfaceAddressesFake::ReadEntries ( std::vector < Entry >& entries ) {

	if ( this->mFails ) return false;
	entries = this->mEntries;
	return true;
}
