// VEXOPlatformValue: construction, dictionary entries, typed reads and ISO
// 8601 dates. Dates are read and written by hand, in UTC, so neither the
// locale nor the time zone of the machine changes them.
#include "platform/VEXOPlatformValue.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

//----------------------------------------------------------------//
// Reads exactly count digits; false when there are fewer.
bool ReadDigits ( const char*& cursor, int count, int& value ) {

	value = 0;
	// The string's terminator is not a digit, so the loop stops there at the latest and never
	// reads past the text. On failure the cursor stays where it was, while the value may hold the
	// digits read so far; callers give up on false, so they don't use it.
	for ( int i = 0; i < count; ++i ) {
		if ( !isdigit (( unsigned char )cursor [ i ])) return false;
		value = ( value * 10 ) + ( cursor [ i ] - '0' );
	}
	cursor += count;
	return true;
}

//----------------------------------------------------------------//
// The text's leading number as strtod reads it, 0 when there is none.
double LeadingNumber ( const std::string& text ) {
	return strtod ( text.c_str (), nullptr );
}

//----------------------------------------------------------------//
// "YES", "true" and the like, or a leading number other than 0.
bool TextIsTrue ( const std::string& text ) {

	// The first character that is not a space decides for Y or T in either case; everything else
	// falls to the number. So "yes" and " True" are true, "0.5" and "-1" are true, and "no", "0"
	// or empty text are false.
	const char* cursor = text.c_str ();
	while ( isspace (( unsigned char )*cursor )) ++cursor;
	char first = ( char )toupper (( unsigned char )*cursor );
	if ( first == 'Y' || first == 'T' ) return true;
	return LeadingNumber ( text ) != 0.0;
}

} // namespace

//----------------------------------------------------------------//
VEXOPlatformValue VEXOPlatformValue::Array () {
	return VEXOPlatformValue ( ARRAY );
}

//----------------------------------------------------------------//
VEXOPlatformValue VEXOPlatformValue::Data ( std::string bytes ) {
	// Data, strings and errors are all compared by the same text member, so only the kind tells
	// equal bytes apart.
	return VEXOPlatformValue ( DATA, 0.0, std::move ( bytes ));
}

//----------------------------------------------------------------//
VEXOPlatformValue VEXOPlatformValue::Date ( double secondsSince1970 ) {
	return VEXOPlatformValue ( DATE, secondsSince1970 );
}

//----------------------------------------------------------------//
// A calendar date, optionally followed by "T" and a time of day with
// minutes, seconds and a fraction, and a zone: "Z", "+HH", "+HHMM" or
// "+HH:MM". A time without a zone is UTC.
VEXOPlatformValue VEXOPlatformValue::DateFromISO8601 ( const std::string& text ) {

	const char* cursor = text.c_str ();
	struct tm fields = {};
	int year, month, day;
	// The order of the tests matters: each one moves the cursor on for the next, and the first
	// failure returns before anything after it is read. Text that ends early therefore fails at
	// its terminator.
	if ( !ReadDigits ( cursor, 4, year ) || *cursor++ != '-' || !ReadDigits ( cursor, 2, month ) || *cursor++ != '-' || !ReadDigits ( cursor, 2, day )) {
		return VEXOPlatformValue ();
	}
	if ( month < 1 || month > 12 || day < 1 || day > 31 ) return VEXOPlatformValue ();

	int hour = 0, minute = 0, second = 0;
	double fraction = 0.0;
	int zoneOffset = 0;

	// Without a time the fields stay 0, so "2024-03-05" is midnight UTC. A zone is read only
	// inside this branch; after a bare date it counts as trailing text and is refused below.
	if ( *cursor == 'T' ) {
		++cursor;
		if ( !ReadDigits ( cursor, 2, hour ) || *cursor++ != ':' || !ReadDigits ( cursor, 2, minute )) return VEXOPlatformValue ();
		if ( *cursor == ':' ) {
			++cursor;
			if ( !ReadDigits ( cursor, 2, second )) return VEXOPlatformValue ();
			if ( *cursor == '.' || *cursor == ',' ) {
				++cursor;
				double scale = 0.1;
				if ( !isdigit (( unsigned char )*cursor )) return VEXOPlatformValue ();
				// Each digit weighs a tenth of the one before: ".25" adds 2 * 0.1 and 5 * 0.01.
				// The fraction is kept apart because struct tm holds whole seconds only.
				for ( ; isdigit (( unsigned char )*cursor ); ++cursor, scale *= 0.1 ) {
					fraction += ( *cursor - '0' ) * scale;
				}
			}
		}
		// Second 60 is let through for leap seconds; timegm carries it into the next minute, so
		// 23:59:60 becomes 00:00:00 of the following day.
		if ( hour > 23 || minute > 59 || second > 60 ) return VEXOPlatformValue ();

		if ( *cursor == 'Z' ) {
			++cursor;
		}
		else if ( *cursor == '+' || *cursor == '-' ) {
			int sign = *cursor++ == '-' ? -1 : 1;
			int zoneHours, zoneMinutes = 0;
			if ( !ReadDigits ( cursor, 2, zoneHours )) return VEXOPlatformValue ();
			if ( *cursor == ':' ) ++cursor;
			if ( isdigit (( unsigned char )*cursor ) && !ReadDigits ( cursor, 2, zoneMinutes )) return VEXOPlatformValue ();
			// The sign covers hours and minutes together: "+05:30" gives 19800 seconds and
			// "-03:30" gives -12600.
			zoneOffset = sign * (( zoneHours * 3600 ) + ( zoneMinutes * 60 ));
		}
	}
	// The whole text must have been used; anything left over makes the date invalid.
	if ( *cursor ) return VEXOPlatformValue ();

	fields.tm_year = year - 1900;
	fields.tm_mon = month - 1;
	fields.tm_mday = day;
	fields.tm_hour = hour;
	fields.tm_min = minute;
	fields.tm_sec = second;
	// timegm takes the fields as UTC, where mktime would apply the machine's time zone.
	time_t seconds = timegm ( &fields );
	// A zone ahead of UTC reaches the same clock time earlier, so its offset is subtracted:
	// 12:00+02:00 is 10:00 UTC.
	return Date (( double )seconds - zoneOffset + fraction );
}

//----------------------------------------------------------------//
VEXOPlatformValue VEXOPlatformValue::Dictionary () {
	return VEXOPlatformValue ( DICTIONARY );
}

//----------------------------------------------------------------//
VEXOPlatformValue VEXOPlatformValue::Error ( std::string description ) {
	return VEXOPlatformValue ( ERROR, 0.0, std::move ( description ));
}

//----------------------------------------------------------------//
VEXOPlatformValue VEXOPlatformValue::Number ( double number ) {
	return VEXOPlatformValue ( NUMBER, number );
}

//----------------------------------------------------------------//
VEXOPlatformValue VEXOPlatformValue::String ( std::string text ) {
	return VEXOPlatformValue ( STRING, 0.0, std::move ( text ));
}

//----------------------------------------------------------------//
void VEXOPlatformValue::Append ( VEXOPlatformValue value ) {

	// Values of any other kind ignore the call without reporting it.
	if ( this->mKind == ARRAY ) {
		this->mElements.push_back ( std::move ( value ));
	}
}

//----------------------------------------------------------------//
const VEXOPlatformValue* VEXOPlatformValue::Find ( const VEXOPlatformValue& key ) const {

	// A linear search in which the first match wins. The result points at the stored value itself,
	// so a later Set on the same key changes what the caller sees through it.
	for ( const Entry& entry : this->mEntries ) {
		if ( entry.first == key ) return &entry.second;
	}
	return nullptr;
}

//----------------------------------------------------------------//
const VEXOPlatformValue* VEXOPlatformValue::Find ( const char* key ) const {

	for ( const Entry& entry : this->mEntries ) {
		// Only string keys can match; a number key 1 is not found by "1".
		if ( entry.first.mKind == STRING && entry.first.mText == key ) return &entry.second;
	}
	return nullptr;
}

//----------------------------------------------------------------//
bool VEXOPlatformValue::GetBool ( const char* key, bool fallback ) const {

	const VEXOPlatformValue* value = this->Find ( key );
	if ( !value ) return fallback;
	if ( value->mKind == NUMBER ) return value->mNumber != 0.0;
	// Text that reads as neither true nor a number gives false, not the fallback, which is for
	// missing keys and other kinds.
	if ( value->mKind == STRING ) return TextIsTrue ( value->mText );
	return fallback;
}

//----------------------------------------------------------------//
double VEXOPlatformValue::GetDouble ( const char* key, double fallback ) const {

	const VEXOPlatformValue* value = this->Find ( key );
	if ( !value ) return fallback;
	if ( value->mKind == NUMBER ) return value->mNumber;
	// Text without a leading number gives 0 here, not the fallback.
	if ( value->mKind == STRING ) return LeadingNumber ( value->mText );
	return fallback;
}

//----------------------------------------------------------------//
float VEXOPlatformValue::GetFloat ( const char* key, float fallback ) const {
	return ( float )this->GetDouble ( key, fallback );
}

//----------------------------------------------------------------//
// Out-of-range and non-finite numbers saturate instead of wrapping.
int32_t VEXOPlatformValue::GetInt ( const char* key, int32_t fallback ) const {

	// Going through 64 bits leaves room to see the overflow before narrowing: 3000000000 comes
	// back as 2147483647.
	int64_t value = this->GetInt64 ( key, fallback );
	if ( value > INT32_MAX ) return INT32_MAX;
	if ( value < INT32_MIN ) return INT32_MIN;
	return ( int32_t )value;
}

//----------------------------------------------------------------//
int64_t VEXOPlatformValue::GetInt64 ( const char* key, int64_t fallback ) const {

	const VEXOPlatformValue* value = this->Find ( key );
	if ( !value ) return fallback;
	// Text is parsed as an integer directly, which keeps digits a double would round off. "12.9"
	// gives 12, and strtoll itself saturates when out of range.
	if ( value->mKind == STRING ) return strtoll ( value->mText.c_str (), nullptr, 10 );
	if ( value->mKind != NUMBER ) return fallback;

	double number = value->mNumber;
	// NaN compares false with both limits below, so it has to be caught before them; converting it
	// to an integer is undefined.
	if ( std::isnan ( number )) return 0;
	// As a double this limit rounds up to 2^63, the first value that does not fit, hence >= rather
	// than >.
	if ( number >= 9223372036854775807.0 ) return INT64_MAX;
	if ( number <= -9223372036854775808.0 ) return INT64_MIN;
	return ( int64_t )number;
}

//----------------------------------------------------------------//
std::string VEXOPlatformValue::ISO8601String () const {

	if ( this->mKind != DATE || !std::isfinite ( this->mNumber )) return std::string ();

	// Rounding down keeps the fraction positive before 1970 too: -0.25 becomes second -1 plus 750
	// milliseconds, written 1969-12-31T23:59:59.750Z.
	double whole = floor ( this->mNumber );
	int milliseconds = ( int )lround (( this->mNumber - whole ) * 1000.0 );
	// A fraction such as 0.9996 rounds to 1000, which would print as four digits, so it is carried
	// into the next second.
	if ( milliseconds == 1000 ) {
		whole += 1.0;
		milliseconds = 0;
	}
	time_t seconds = ( time_t )whole;
	struct tm fields;
	if ( !gmtime_r ( &seconds, &fields )) return std::string ();

	char text [ 64 ];
	int length = ( int )strftime ( text, sizeof ( text ), "%Y-%m-%dT%H:%M:%S", &fields );
	// Whole seconds are written without a fraction, so 0 gives "1970-01-01T00:00:00Z".
	if ( milliseconds ) {
		length += snprintf ( text + length, sizeof ( text ) - ( size_t )length, ".%03d", milliseconds );
	}
	snprintf ( text + length, sizeof ( text ) - ( size_t )length, "Z" );
	return text;
}

//----------------------------------------------------------------//
void VEXOPlatformValue::Set ( VEXOPlatformValue key, VEXOPlatformValue value ) {

	if ( this->mKind != DICTIONARY ) return;
	// A key already present keeps its place and only its value is replaced; a new one goes to the
	// end.
	for ( Entry& entry : this->mEntries ) {
		if ( entry.first == key ) {
			entry.second = std::move ( value );
			return;
		}
	}
	this->mEntries.emplace_back ( std::move ( key ), std::move ( value ));
}

//----------------------------------------------------------------//
void VEXOPlatformValue::SetNew ( VEXOPlatformValue key, VEXOPlatformValue value ) {

	// Skips the search that Set makes, so filling a large dictionary stays cheap. The caller must
	// know the key is new: a duplicate would be added behind the first, where Find never reaches
	// it.
	if ( this->mKind == DICTIONARY ) {
		this->mEntries.emplace_back ( std::move ( key ), std::move ( value ));
	}
}

//----------------------------------------------------------------//
// Dictionaries are equal with the same entries in any order.
bool VEXOPlatformValue::operator == ( const VEXOPlatformValue& other ) const {

	// The kind counts before the content, so the number 0 and the date 0 differ.
	if ( this->mKind != other.mKind ) return false;
	switch ( this->mKind ) {
		case NONE:			return true;
		case NUMBER:
		case DATE:			return this->mNumber == other.mNumber;
		case STRING:
		case DATA:
		case ERROR:			return this->mText == other.mText;
		case ARRAY:			return this->mElements == other.mElements;
		case DICTIONARY: {
			// With equal sizes and unique keys, finding each entry of this one in the other is
			// enough; the reverse check is not needed. Nested values are compared the same way
			// through this operator.
			if ( this->mEntries.size () != other.mEntries.size ()) return false;
			for ( const Entry& entry : this->mEntries ) {
				const VEXOPlatformValue* found = other.Find ( entry.first );
				if ( !found || *found != entry.second ) return false;
			}
			return true;
		}
	}
	return false;
}
