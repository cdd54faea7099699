// VEXOInterfaceAddresses: the device's network interfaces and their
// addresses, each entry with the role its interface plays on a phone: the
// first wireless or Ethernet interface that is up is the local network's
// (the phone's "en0"), the first wwan or ppp interface that is up the
// cellular network's. Backends: getifaddrs and a fake listing what a test
// gives it.
#pragma once

#include <memory>
#include <string>
#include <vector>

class VEXOInterfaceAddresses {
public:

	enum Role {
		ROLE_NONE,
		ROLE_LOCAL,			// the phone's "en0"
		ROLE_CELLULAR,		// the phone's "pdp_ip0"
	};

	enum Family {
		FAMILY_OTHER,
		FAMILY_IPV4,
		FAMILY_IPV6,
	};

	struct Entry {
		std::string		mName;
		Family			mFamily = FAMILY_OTHER;
		std::string		mAddress;		// the numeric form
		bool			mUp = false;
		bool			mLoopback = false;
		bool			mWireless = false;
		Role			mRole = ROLE_NONE;
	};

	//----------------------------------------------------------------//
	virtual			~VEXOInterfaceAddresses		() = default;

	static std::unique_ptr < VEXOInterfaceAddresses > CreateLinux ();

	// The entries in the system's order, each with its role; false when the
	// list cannot be read.
	bool			List						( std::vector < Entry >& entries );

protected:
	virtual bool	ReadEntries					( std::vector < Entry >& entries ) = 0;
};

//================================================================//
// Lists the entries the test set, or fails when told to.
class VEXOInterfaceAddressesFake : public VEXOInterfaceAddresses {
public:
	std::vector < Entry >	mEntries;
	bool					mFails = false;

protected:
	bool			ReadEntries					( std::vector < Entry >& entries ) override;
};
