/*
 * Generates two GUIDs and checks that they differ and have the 36-character, lower-case, dashed
 * form.
 */
#include "foundation/TQGuid.h"

#include <gtest/gtest.h>

#include <cctype>

TEST ( TQGuid, IsARandomVersionFourUuid ) {
	STLString first = TQGenerateGUID ();
	STLString second = TQGenerateGUID ();
	EXPECT_NE ( first, second );
	for ( const STLString& guid : { first, second }) {
		ASSERT_EQ ( guid.size (), 36u ) << guid;
		for ( size_t i = 0; i < guid.size (); ++i ) {
			if ( i == 8 || i == 13 || i == 18 || i == 23 ) {
				EXPECT_EQ ( guid [ i ], '-' ) << guid;
			}
			else {
				EXPECT_TRUE ( isdigit ( guid [ i ]) || ( guid [ i ] >= 'a' && guid [ i ] <= 'f' )) << guid;
			}
		}
		EXPECT_EQ ( guid [ 14 ], '4' ) << guid;
		// The variant bits 10 lead this digit, which leaves 8, 9, a or b.
		EXPECT_NE ( STLString ( "89ab" ).find ( guid [ 19 ]), std::string::npos ) << guid;
	}
}
