// Reachability: the status a routing table gives, read from rtnetlink
// messages made by hand (and from this machine's own table), and the
// observers of a change.
#include "platform/VEXOReachabilityNetlink.h"

#include <gtest/gtest.h>

#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <cstring>
#include <map>
#include <vector>

namespace {

// A dump of routing messages, kept in words as the netlink macros expect.
class RouteDump {
public:

	// One RTM_NEWROUTE: prefix length, type, table, and its output interfaces
	// (more than one makes a multipath route).
	RouteDump& Route ( uint8_t prefix, uint8_t type, uint32_t table, std::vector < int > interfaces ) {

		std::vector < uint8_t > message ( NLMSG_LENGTH ( sizeof ( rtmsg )));
		rtmsg route = {};
		route.rtm_family = AF_INET;
		route.rtm_dst_len = prefix;
		route.rtm_type = type;
		route.rtm_table = table < 256 ? ( uint8_t )table : RT_TABLE_UNSPEC;
		memcpy ( NLMSG_DATA (( nlmsghdr* )message.data ()), &route, sizeof ( route ));

		AddAttribute ( message, RTA_TABLE, &table, sizeof ( table ));
		if ( interfaces.size () == 1 ) {
			AddAttribute ( message, RTA_OIF, &interfaces [ 0 ], sizeof ( int ));
		}
		else {
			std::vector < uint8_t > hops;
			for ( int index : interfaces ) {
				rtnexthop hop = {};
				hop.rtnh_len = sizeof ( rtnexthop );
				hop.rtnh_ifindex = index;
				hops.insert ( hops.end (), ( uint8_t* )&hop, ( uint8_t* )&hop + sizeof ( hop ));
			}
			AddAttribute ( message, RTA_MULTIPATH, hops.data (), hops.size ());
		}
		return this->Add ( RTM_NEWROUTE, message );
	}

	RouteDump& Done () {
		std::vector < uint8_t > message ( NLMSG_LENGTH ( 4 ));
		return this->Add ( NLMSG_DONE, message );
	}

	int Status ( size_t cut = 0 ) const {
		static const std::map < int, std::string > names = {{ 1, "lo" }, { 2, "eth0" }, { 3, "wlan0" }, { 4, "wwan0" }, { 5, "ppp0" }};
		return VEXOReachabilityNetlink::StatusFromRoutes ( this->mWords.data (), this->mBytes - cut, []( int index ) {
			auto found = names.find ( index );
			return found == names.end () ? std::string () : found->second;
		});
	}

private:
	static void AddAttribute ( std::vector < uint8_t >& message, uint16_t type, const void* data, size_t size ) {
		size_t at = message.size ();
		message.resize ( at + RTA_SPACE ( size ));
		rtattr* attribute = ( rtattr* )( message.data () + at );
		attribute->rta_type = type;
		attribute->rta_len = ( uint16_t )RTA_LENGTH ( size );
		memcpy ( RTA_DATA ( attribute ), data, size );
	}

	RouteDump& Add ( uint16_t type, std::vector < uint8_t >& message ) {
		nlmsghdr* header = ( nlmsghdr* )message.data ();
		header->nlmsg_type = type;
		header->nlmsg_len = ( uint32_t )message.size ();
		size_t at = this->mBytes;
		this->mBytes += NLMSG_ALIGN ( message.size ());
		this->mWords.resize (( this->mBytes + 3 ) / 4 );
		memcpy (( uint8_t* )this->mWords.data () + at, message.data (), message.size ());
		return *this;
	}

	std::vector < uint32_t >	mWords;
	size_t						mBytes = 0;
};

} // namespace

//----------------------------------------------------------------//
// Only a unicast default route of the main table counts; any that leaves
// through an interface other than wwan or ppp is a local network.
TEST ( VEXOReachabilityTest, DefaultRoutesGiveTheStatus ) {

	EXPECT_EQ ( RouteDump ().Done ().Status (), VEXOReachability::NOT_REACHABLE );
	EXPECT_EQ ( RouteDump ().Route ( 24, RTN_UNICAST, RT_TABLE_MAIN, { 2 }).Done ().Status (), VEXOReachability::NOT_REACHABLE );
	EXPECT_EQ ( RouteDump ().Route ( 0, RTN_UNICAST, RT_TABLE_MAIN, { 2 }).Done ().Status (), VEXOReachability::REACHABLE_VIA_WIFI );
	EXPECT_EQ ( RouteDump ().Route ( 0, RTN_UNICAST, RT_TABLE_MAIN, { 4 }).Done ().Status (), VEXOReachability::REACHABLE_VIA_WWAN );
	EXPECT_EQ ( RouteDump ().Route ( 0, RTN_UNICAST, RT_TABLE_MAIN, { 5 }).Route ( 0, RTN_UNICAST, RT_TABLE_MAIN, { 3 }).Done ().Status (), VEXOReachability::REACHABLE_VIA_WIFI );
	EXPECT_EQ ( RouteDump ().Route ( 0, RTN_UNICAST, RT_TABLE_MAIN, { 4, 2 }).Done ().Status (), VEXOReachability::REACHABLE_VIA_WIFI );
	EXPECT_EQ ( RouteDump ().Route ( 0, RTN_UNREACHABLE, RT_TABLE_MAIN, { 2 }).Done ().Status (), VEXOReachability::NOT_REACHABLE );
	EXPECT_EQ ( RouteDump ().Route ( 0, RTN_UNICAST, RT_TABLE_LOCAL, { 2 }).Done ().Status (), VEXOReachability::NOT_REACHABLE );
	// A table id past 255 is only in the attribute.
	EXPECT_EQ ( RouteDump ().Route ( 0, RTN_UNICAST, 1000, { 2 }).Done ().Status (), VEXOReachability::NOT_REACHABLE );
	// Nothing is read past the end of the dump or after its last message.
	EXPECT_EQ ( RouteDump ().Done ().Route ( 0, RTN_UNICAST, RT_TABLE_MAIN, { 2 }).Status (), VEXOReachability::NOT_REACHABLE );
	EXPECT_EQ ( RouteDump ().Route ( 0, RTN_UNICAST, RT_TABLE_MAIN, { 2 }).Status ( 4 ), VEXOReachability::NOT_REACHABLE );
	EXPECT_EQ ( VEXOReachabilityNetlink::StatusFromRoutes ( nullptr, 0, []( int ) { return std::string (); }), VEXOReachability::NOT_REACHABLE );
}

//----------------------------------------------------------------//
TEST ( VEXOReachabilityTest, ThisMachinesRoutesGiveAStatus ) {

	VEXORunLoop runLoop;
	std::unique_ptr < VEXOReachability > reachability = VEXOReachability::CreateNetlink ( runLoop );
	int status = reachability->GetStatus ();
	EXPECT_GE ( status, VEXOReachability::NOT_REACHABLE );
	EXPECT_LE ( status, VEXOReachability::REACHABLE_VIA_WWAN );
	reachability->StartNotifier ();
	runLoop.RunPass ( 0.0 );
}

//----------------------------------------------------------------//
// Observers hear a change once the notifier runs, with the sender; one may
// remove itself and another while it is told.
TEST ( VEXOReachabilityTest, ObserversHearChangesAndMayLeaveWhileTold ) {

	VEXOReachabilityFake reachability;
	std::vector < std::string > heard;
	VEXOReachability::ObserverID second = 0;
	VEXOReachability::ObserverID first = reachability.AddObserver ([ & ]( VEXOReachability& sender ) {
		heard.push_back ( "first " + std::to_string ( sender.GetStatus ()));
		reachability.RemoveObserver ( first );
		reachability.RemoveObserver ( second );
	});
	second = reachability.AddObserver ([ & ]( VEXOReachability& ) { heard.push_back ( "second" ); });

	reachability.Change ( VEXOReachability::REACHABLE_VIA_WWAN );
	EXPECT_TRUE ( heard.empty ());
	reachability.StartNotifier ();
	reachability.Change ( VEXOReachability::NOT_REACHABLE );
	reachability.Change ( VEXOReachability::REACHABLE_VIA_WIFI );
	EXPECT_EQ ( heard, std::vector < std::string >({ "first 0" }));
}
