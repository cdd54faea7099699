/*
 * Checks that the machine's MAC address arrives as twelve upper-case hex digits without
 * separators.
 */
#include "foundation/TQMacAddress.h"

#include <gtest/gtest.h>

#include <cctype>

TEST ( TQMacAddress, IsTwelveUpperCaseHexDigits ) {
	STLString address = TQGetMACAddress ();
	ASSERT_EQ ( address.size (), 12u );
	for ( char c : address ) {
		EXPECT_TRUE ( isdigit ( c ) || ( c >= 'A' && c <= 'F' )) << address;
	}
}
