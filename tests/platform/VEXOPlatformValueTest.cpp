// The platform's values: ISO 8601 dates both ways, dictionary entries and
// their typed reads with fallbacks.
#include "platform/VEXOPlatformValue.h"

#include <gtest/gtest.h>

#include <cmath>

//----------------------------------------------------------------//
TEST ( VEXOPlatformValueTest, DatesReadTheirISO8601Forms ) {

	// Offsets are taken off to reach UTC: 14:30:15+02:00 and 07:30:15-05 both mean 12:30:15Z, so
	// they share 1335875415. A date alone is midnight UTC, 45015 seconds (12:30:15) earlier.
	// Fields need their full two digits and valid ranges, and text left over after the zone
	// rejects the whole string.
	static const struct {
		const char*	mText;
		double		mSeconds;		// NAN: not a date
	} cases [] = {
		{ "1970-01-01T00:00:00Z",			0.0 },
		{ "2012-05-01T12:30:15Z",			1335875415.0 },
		{ "2012-05-01T12:30:15+0000",		1335875415.0 },
		{ "2012-05-01T14:30:15+02:00",		1335875415.0 },
		{ "2012-05-01T07:30:15-05",			1335875415.0 },
		{ "2012-05-01T12:30:15.25Z",		1335875415.25 },
		{ "2012-05-01T12:30Z",				1335875400.0 },
		{ "2012-05-01",						1335830400.0 },
		{ "1969-12-31T23:59:59Z",			-1.0 },
		{ "",								NAN },
		{ "2012-13-01",						NAN },
		{ "2012-05-01T25:00:00Z",			NAN },
		{ "2012-05-01T12:30:15Zjunk",		NAN },
		{ "2012-5-1",						NAN },
		{ "12:30:15",						NAN },
	};
	for ( const auto& entry : cases ) {
		VEXOPlatformValue date = VEXOPlatformValue::DateFromISO8601 ( entry.mText );
		// NAN equals nothing, itself included, so rows that are not dates are picked out here and
		// checked by kind instead of by value.
		if ( std::isnan ( entry.mSeconds )) {
			EXPECT_TRUE ( date.IsNone ()) << entry.mText;
		}
		else {
			EXPECT_EQ ( date.GetKind (), VEXOPlatformValue::DATE ) << entry.mText;
			EXPECT_DOUBLE_EQ ( date.GetDate (), entry.mSeconds ) << entry.mText;
		}
	}
}

//----------------------------------------------------------------//
// UTC, with milliseconds only when there are some, and read back as written.
TEST ( VEXOPlatformValueTest, DatesWriteISO8601AndReadItBack ) {

	// Rounding to milliseconds must carry: .9996 rounds to 1000 ms, which becomes the next second,
	// 12:30:16Z, with no fraction written. The -1.0 row checks that times before 1970 count
	// backwards from the epoch.
	static const struct {
		double		mSeconds;
		const char*	mText;
	} cases [] = {
		{ 0.0,				"1970-01-01T00:00:00Z" },
		{ 1335875415.0,		"2012-05-01T12:30:15Z" },
		{ 1335875415.5,		"2012-05-01T12:30:15.500Z" },
		{ 1335875415.9996,	"2012-05-01T12:30:16Z" },
		{ -1.0,				"1969-12-31T23:59:59Z" },
	};
	for ( const auto& entry : cases ) {
		std::string text = VEXOPlatformValue::Date ( entry.mSeconds ).ISO8601String ();
		EXPECT_EQ ( text, entry.mText );
		// The text holds whole milliseconds, so a value may come back up to half a millisecond
		// off; the .9996 row returns 0.0004 higher.
		EXPECT_NEAR ( VEXOPlatformValue::DateFromISO8601 ( text ).GetDate (), entry.mSeconds, 0.001 );
	}
	EXPECT_EQ ( VEXOPlatformValue::Date ( NAN ).ISO8601String (), "" );
	// The kind decides, not the content: a string that spells a valid date still has no date to
	// write.
	EXPECT_EQ ( VEXOPlatformValue::String ( "2012-05-01" ).ISO8601String (), "" );
}

//----------------------------------------------------------------//
// Keys of different kinds are different keys; setting an equal key again
// replaces its value.
TEST ( VEXOPlatformValueTest, DictionariesKeyByKindAndValue ) {

	VEXOPlatformValue dictionary = VEXOPlatformValue::Dictionary ();
	dictionary.Set ( VEXOPlatformValue::Number ( 1 ), VEXOPlatformValue::String ( "number" ));
	dictionary.Set ( VEXOPlatformValue::String ( "1" ), VEXOPlatformValue::String ( "string" ));
	dictionary.Set ( VEXOPlatformValue::Number ( 1 ), VEXOPlatformValue::String ( "again" ));

	// Three calls leave two entries, since the second Number 1 replaced the first. This is an
	// ASSERT because the lines below dereference what Find returns.
	ASSERT_EQ ( dictionary.GetEntries ().size (), 2u );
	EXPECT_EQ ( dictionary.Find ( VEXOPlatformValue::Number ( 1 ))->GetText (), "again" );
	EXPECT_EQ ( dictionary.Find ( "1" )->GetText (), "string" );
	EXPECT_EQ ( dictionary.Find ( "2" ), nullptr );

	// The same two entries go in the opposite way round, so equality must not depend on insertion
	// order.
	VEXOPlatformValue reordered = VEXOPlatformValue::Dictionary ();
	reordered.Set ( VEXOPlatformValue::String ( "1" ), VEXOPlatformValue::String ( "string" ));
	reordered.Set ( VEXOPlatformValue::Number ( 1 ), VEXOPlatformValue::String ( "again" ));
	EXPECT_EQ ( dictionary, reordered );
	reordered.Set ( VEXOPlatformValue::Number ( 1 ), VEXOPlatformValue::String ( "changed" ));
	EXPECT_NE ( dictionary, reordered );
}

//----------------------------------------------------------------//
// A present entry is read as the type asks, strings by their leading
// number; an absent one gives the fallback, and so does one of no number
// or text. Numbers past an integer's range saturate.
TEST ( VEXOPlatformValueTest, TypedReadsFallBackForAbsentKeys ) {

	// Most reads below pass a fallback that differs from the expected result, so a pass shows
	// which of the two was returned.
	VEXOPlatformValue dictionary = VEXOPlatformValue::Dictionary ();
	dictionary.Set ( VEXOPlatformValue::String ( "number" ), VEXOPlatformValue::Number ( 2.75 ));
	dictionary.Set ( VEXOPlatformValue::String ( "text" ), VEXOPlatformValue::String ( "12abc" ));
	dictionary.Set ( VEXOPlatformValue::String ( "yes" ), VEXOPlatformValue::String ( " YES" ));
	dictionary.Set ( VEXOPlatformValue::String ( "zero" ), VEXOPlatformValue::Boolean ( false ));
	dictionary.Set ( VEXOPlatformValue::String ( "huge" ), VEXOPlatformValue::Number ( 1e30 ));
	dictionary.Set ( VEXOPlatformValue::String ( "nan" ), VEXOPlatformValue::Number ( NAN ));
	dictionary.Set ( VEXOPlatformValue::String ( "date" ), VEXOPlatformValue::Date ( 5.0 ));

	// The fraction is dropped, not rounded: 2.75 gives 2.
	EXPECT_EQ ( dictionary.GetInt ( "number", -1 ), 2 );
	EXPECT_FLOAT_EQ ( dictionary.GetFloat ( "number", -1.0f ), 2.75f );
	EXPECT_EQ ( dictionary.GetInt64 ( "text", -1 ), 12 );
	EXPECT_DOUBLE_EQ ( dictionary.GetDouble ( "text", -1.0 ), 12.0 );
	// Leading space and upper case do not stop a string from reading as true.
	EXPECT_TRUE ( dictionary.GetBool ( "yes", false ));
	EXPECT_TRUE ( dictionary.GetBool ( "number", false ));
	EXPECT_FALSE ( dictionary.GetBool ( "zero", true ));
	// 1e30 fits neither integer type, and a plain cast of such a double is undefined in C++, so
	// each read must clamp to its own maximum.
	EXPECT_EQ ( dictionary.GetInt ( "huge", 0 ), INT32_MAX );
	EXPECT_EQ ( dictionary.GetInt64 ( "huge", 0 ), INT64_MAX );
	// NAN is still a number that is present, so it reads as 0 and not as the fallback.
	EXPECT_EQ ( dictionary.GetInt ( "nan", -1 ), 0 );
	// A date does not pass for a number: its 5.0 seconds are ignored and the fallback comes back.
	EXPECT_EQ ( dictionary.GetInt ( "date", -1 ), -1 );
	EXPECT_EQ ( dictionary.GetInt ( "absent", -1 ), -1 );
	EXPECT_TRUE ( dictionary.GetBool ( "absent", true ));
	// Keyed reads may be made on a value that is no dictionary; they find nothing and give the
	// fallback.
	EXPECT_DOUBLE_EQ ( VEXOPlatformValue::Array ().GetDouble ( "number", 4.0 ), 4.0 );
}
