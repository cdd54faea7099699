// VEXOReachabilityNetlink: a route dump per query, and a socket subscribed
// to route and link changes.
#include "platform/VEXOReachabilityNetlink.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace {

//----------------------------------------------------------------//
// NLMSG_OK and NLMSG_NEXT with the lengths' signs spelled out: a last
// message longer than what is left ends the walk instead of wrapping around.
bool MessageFits ( const nlmsghdr* header, int length ) {

	// The order of the tests matters: nlmsg_len may be read only once a whole header is known to
	// be there. A length below the header's own size is refused too, since a length of 0 would
	// keep the walk on the same message forever.
	return length >= ( int )sizeof ( nlmsghdr ) && header->nlmsg_len >= sizeof ( nlmsghdr ) && header->nlmsg_len <= ( unsigned int )length;
}

//----------------------------------------------------------------//
const nlmsghdr* NextMessage ( const nlmsghdr* header, int& length ) {

	// Rounding up to the alignment can take length below zero: a last message of 17 bytes with 17
	// left gives 17 - 20 = -3. The signed test in MessageFits then ends the walk before the new
	// pointer is read.
	length -= ( int )NLMSG_ALIGN ( header->nlmsg_len );
	return ( const nlmsghdr* )(( const char* )header + NLMSG_ALIGN ( header->nlmsg_len ));
}

//----------------------------------------------------------------//
bool IsCellular ( const std::string& name ) {

	// Prefix tests, so "wwan0" and "ppp1" match; a name shorter than the prefix simply compares
	// unequal.
	return name.compare ( 0, 4, "wwan" ) == 0 || name.compare ( 0, 3, "ppp" ) == 0;
}

//----------------------------------------------------------------//
std::string NameOfInterface ( int index ) {

	char name [ IF_NAMESIZE ] = {};
	// An interface that has gone since the dump gets the empty name, which IsCellular does not
	// match, so its route counts as local.
	return if_indextoname (( unsigned int )index, name ) ? name : "";
}

//----------------------------------------------------------------//
// The whole dump of the routing tables; empty when the kernel cannot be asked.
std::vector < uint32_t > DumpRoutes () {

	std::vector < uint32_t > dump;
	int fd = socket ( AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE );
	if ( fd < 0 ) return dump;

	// A kernel that never answers must not hold the main thread for long.
	timeval timeout = { 1, 0 };
	setsockopt ( fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof ( timeout ));

	struct {
		nlmsghdr	mHeader;
		rtmsg		mRoute;
	} request = {};
	request.mHeader.nlmsg_len = NLMSG_LENGTH ( sizeof ( rtmsg ));
	request.mHeader.nlmsg_type = RTM_GETROUTE;
	// NLM_F_DUMP asks for the whole table instead of one route; the answer may come in several
	// datagrams, hence the loop below.
	request.mHeader.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
	request.mRoute.rtm_family = AF_UNSPEC;

	if ( send ( fd, &request, request.mHeader.nlmsg_len, 0 ) >= 0 ) {
		// uint32_t words keep the messages aligned as the netlink macros need.
		std::vector < uint32_t > chunk ( 8192 );
		for ( bool done = false; !done; ) {
			ssize_t got = recv ( fd, chunk.data (), chunk.size () * sizeof ( uint32_t ), 0 );
			// A timeout or an error ends the loop as well, and the caller gets the chunks that
			// came before it.
			if ( got <= 0 ) break;

			const nlmsghdr* header = ( const nlmsghdr* )chunk.data ();
			int length = ( int )got;
			for ( ; MessageFits ( header, length ); header = NextMessage ( header, length )) {
				// The end marker is a message inside the data, not an empty read: without this
				// check the loop would wait for the timeout after each complete dump.
				if ( header->nlmsg_type == NLMSG_DONE || header->nlmsg_type == NLMSG_ERROR ) done = true;
			}
			// Bytes are rounded up to whole words, 30 bytes to ( 30 + 3 ) / 4 = 8 words, so the
			// next chunk starts aligned and one walk can cross all of them.
			dump.insert ( dump.end (), chunk.begin (), chunk.begin () + (( size_t )got + 3 ) / 4 );
		}
	}
	close ( fd );
	return dump;
}

} // namespace

//================================================================//
// VEXOReachability
//================================================================//

//----------------------------------------------------------------//
std::unique_ptr < VEXOReachability > VEXOReachability::CreateNetlink ( VEXORunLoop& runLoop ) {
	return std::unique_ptr < VEXOReachability >( new VEXOReachabilityNetlink ( runLoop ));
}

//================================================================//
// VEXOReachabilityNetlink
//================================================================//

//----------------------------------------------------------------//
int VEXOReachabilityNetlink::GetStatus () {

	std::vector < uint32_t > dump = DumpRoutes ();
	return StatusFromRoutes ( dump.data (), dump.size () * sizeof ( uint32_t ), NameOfInterface );
}

//----------------------------------------------------------------//
// Whatever changed, the routes are asked again: a burst of messages for one
// change gives one notification at most.
void VEXOReachabilityNetlink::OnReadable () {

	char buffer [ 8192 ];
	// The contents are dropped, since the messages serve just as a signal. Emptying the socket
	// comes before the query: a change that arrives after it makes the socket readable again and
	// is seen in a later pass.
	while ( recv ( this->mMonitorFD, buffer, sizeof ( buffer ), MSG_DONTWAIT ) > 0 ) {}

	int status = this->GetStatus ();
	if ( status != this->mLastStatus ) {
		// Stored before the observers are told, so the new status is already the one to compare
		// with while they run.
		this->mLastStatus = status;
		this->NotifyObservers ();
	}
}

//----------------------------------------------------------------//
void VEXOReachabilityNetlink::StartNotifier () {

	// An open socket means the notifier runs already. The failures below leave mMonitorFD at -1,
	// so a later call tries again.
	if ( this->mMonitorFD >= 0 ) return;

	int fd = socket ( AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE );
	if ( fd < 0 ) return;

	sockaddr_nl address = {};
	address.nl_family = AF_NETLINK;
	address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
	if ( bind ( fd, ( const sockaddr* )&address, sizeof ( address )) != 0 ) {
		close ( fd );
		return;
	}
	this->mMonitorFD = fd;
	// Taken after the bind, so a change during this query is queued on the socket and compared
	// with this status once the source is added.
	this->mLastStatus = this->GetStatus ();
	this->mSource = this->mRunLoop.AddSource ( fd, [ this ]() { this->OnReadable (); });
}

//----------------------------------------------------------------//
int VEXOReachabilityNetlink::StatusFromRoutes ( const void* messages, size_t size, const InterfaceNamer& namer ) {

	bool local = false;
	bool cellular = false;
	// The walk counts in signed int, so a larger size is cut to the largest int and the rest is
	// not read.
	int length = size > INT32_MAX ? INT32_MAX : ( int )size;

	for ( const nlmsghdr* header = ( const nlmsghdr* )messages; messages && MessageFits ( header, length ); header = NextMessage ( header, length )) {
		if ( header->nlmsg_type == NLMSG_DONE || header->nlmsg_type == NLMSG_ERROR ) break;
		if ( header->nlmsg_type != RTM_NEWROUTE || header->nlmsg_len < NLMSG_LENGTH ( sizeof ( rtmsg ))) continue;

		const rtmsg* route = ( const rtmsg* )NLMSG_DATA ( header );
		// A destination prefix of length 0 matches every address, which makes this a default
		// route. The type test leaves out routes that refuse or drop traffic, such as unreachable
		// and blackhole ones.
		if ( route->rtm_dst_len != 0 || route->rtm_type != RTN_UNICAST ) continue;

		// The header's field has 8 bits; an RTA_TABLE attribute carries the full 32-bit number and
		// replaces it.
		uint32_t table = route->rtm_table;
		// Interfaces are collected first and judged after the attributes, because the table may be
		// named after them.
		std::vector < int > interfaces;
		int attributesLength = ( int )RTM_PAYLOAD ( header );
		for ( const rtattr* attribute = RTM_RTA ( route ); RTA_OK ( attribute, attributesLength ); attribute = RTA_NEXT ( attribute, attributesLength )) {
			size_t size = RTA_PAYLOAD ( attribute );
			if ( attribute->rta_type == RTA_TABLE && size >= sizeof ( uint32_t )) {
				memcpy ( &table, RTA_DATA ( attribute ), sizeof ( uint32_t ));
			}
			else if ( attribute->rta_type == RTA_OIF && size >= sizeof ( int )) {
				int index;
				memcpy ( &index, RTA_DATA ( attribute ), sizeof ( int ));
				interfaces.push_back ( index );
			}
			else if ( attribute->rta_type == RTA_MULTIPATH ) {
				const rtnexthop* hop = ( const rtnexthop* )RTA_DATA ( attribute );
				// Each hop's own length is checked against what is left before the hop is used.
				for ( size_t left = size; left >= sizeof ( rtnexthop ) && hop->rtnh_len >= sizeof ( rtnexthop ) && hop->rtnh_len <= left; ) {
					interfaces.push_back ( hop->rtnh_ifindex );
					size_t step = RTNH_ALIGN ( hop->rtnh_len );
					// left is unsigned, so the step must be smaller before it is subtracted. With
					// two hops of 16 bytes in 32, the first step leaves 16 and the second ends the
					// loop.
					if ( step >= left ) break;
					left -= step;
					hop = ( const rtnexthop* )(( const char* )hop + step );
				}
			}
		}
		if ( table != RT_TABLE_MAIN ) continue;

		for ( int index : interfaces ) {
			( IsCellular ( namer ( index )) ? cellular : local ) = true;
		}
	}

	// A local network wins when both kinds have a default route; route metrics play no part.
	if ( local ) return REACHABLE_VIA_WIFI;
	return cellular ? REACHABLE_VIA_WWAN : NOT_REACHABLE;
}

//----------------------------------------------------------------//
VEXOReachabilityNetlink::VEXOReachabilityNetlink ( VEXORunLoop& runLoop ) :
	mRunLoop ( runLoop ) {
}

//----------------------------------------------------------------//
VEXOReachabilityNetlink::~VEXOReachabilityNetlink () {

	if ( this->mMonitorFD >= 0 ) {
		// The source's task holds this object's pointer and the loop polls the descriptor, so the
		// source is canceled before the socket closes.
		this->mRunLoop.Cancel ( this->mSource );
		close ( this->mMonitorFD );
	}
}
