// VEXOURL: the character check, the scheme and the query.
#include "platform/VEXOURL.h"

#include <cctype>
#include <cstring>

namespace {

//----------------------------------------------------------------//
bool IsHexDigit ( char c ) {
	return isxdigit (( unsigned char )c ) != 0;
}

//----------------------------------------------------------------//
bool IsUnreserved ( char c ) {
	// The test of c itself comes first because strchr also finds the terminating zero, so a NUL
	// byte would otherwise count as unreserved.
	return c && ( isalnum (( unsigned char )c ) || strchr ( "-._~", c ));
}

//----------------------------------------------------------------//
// The reserved delimiters and the unreserved characters; '%' is checked
// with its digits.
bool IsURLCharacter ( char c ) {
	return IsUnreserved ( c ) || ( c && strchr ( ":/?#[]@!$&'()*+,;=", c ));
}

} // namespace

//----------------------------------------------------------------//
bool VEXOURL::Parse ( const std::string& text, VEXOURL& url ) {

	if ( text.empty ()) return false;

	bool fragment = false;
	bool query = false;
	for ( size_t i = 0; i < text.size (); ++i ) {
		char c = text [ i ];
		if ( c == '%' ) {
			// Both digits must lie inside the text: for "%4" the size is 2, so i + 2 reaches it
			// and the parse fails before a digit is read.
			if ( i + 2 >= text.size () || !IsHexDigit ( text [ i + 1 ]) || !IsHexDigit ( text [ i + 2 ])) return false;
			i += 2;
			continue;
		}
		if ( !IsURLCharacter ( c )) return false;
		if ( c == '#' ) {
			if ( fragment ) return false;
			fragment = true;
		}
		// A '?' after the '#' belongs to the fragment, so "a#b?c" has no query.
		if ( c == '?' && !fragment ) {
			query = true;
		}
	}

	// scheme = letter *( letter / digit / "+" / "-" / "." ), then ':'
	std::string scheme;
	size_t colon = text.find ( ':' );
	if ( colon != std::string::npos && colon > 0 && isalpha (( unsigned char )text [ 0 ])) {
		bool isScheme = true;
		for ( size_t i = 0; i < colon && isScheme; ++i ) {
			char c = text [ i ];
			isScheme = isalnum (( unsigned char )c ) || c == '+' || c == '-' || c == '.';
			scheme.push_back (( char )tolower (( unsigned char )c ));
		}
		// The loop stores a character even when it stops on it, so what it gathered is dropped:
		// "a/b:c" gathers "a/" and ends as a relative URL, not as a failure.
		if ( !isScheme ) {
			scheme.clear ();
		}
	}

	// Every check that can fail has passed by now, so url is never left half changed.
	url.mText = text;
	url.mScheme = scheme;
	url.mHasQuery = query;
	return true;
}

//----------------------------------------------------------------//
std::string VEXOURL::PercentEscape ( const std::string& bytes ) {

	static const char* const digits = "0123456789ABCDEF";
	std::string escaped;
	escaped.reserve ( bytes.size ());
	for ( char c : bytes ) {
		if ( IsUnreserved ( c )) {
			escaped.push_back ( c );
			continue;
		}
		// Unsigned, so that the shift gives an index from 0 to 15 for bytes above 0x7F too: 0xE9
		// becomes "%E9".
		unsigned char byte = ( unsigned char )c;
		escaped.push_back ( '%' );
		escaped.push_back ( digits [ byte >> 4 ]);
		escaped.push_back ( digits [ byte & 0x0f ]);
	}
	return escaped;
}
