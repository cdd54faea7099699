// VEXOInterfaceAddressesLinux: the interfaces as getifaddrs lists them; an
// interface is wireless when the kernel gives it a "wireless" folder.
#pragma once

#include "platform/VEXOInterfaceAddresses.h"

class VEXOInterfaceAddressesLinux : public VEXOInterfaceAddresses {
protected:
	bool			ReadEntries					( std::vector < Entry >& entries ) override;
};
