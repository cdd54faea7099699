// URLs as the platform parses them, and the escaping of query text.
#include "platform/VEXOURL.h"

#include <gtest/gtest.h>

//----------------------------------------------------------------//
TEST ( VEXOURLTest, TextIsAURLOnlyWhenEveryCharacterMayStandInOne ) {

	// mScheme and mHasQuery count only in rows with mValid true, because the loop skips them for
	// rejected text.
	struct Case {
		const char*		mText;
		bool			mValid;
		const char*		mScheme;
		bool			mHasQuery;
	};
	// A slash before the colon or a leading digit means no scheme, yet the text still parses. A
	// question mark after the hash belongs to the fragment, so it makes no query.
	const Case cases [] = {
		{ "http://example.org/a?b=c#d", true, "http", true },
		{ "HTTPS://example.org", true, "https", false },
		{ "mailto:someone@example.org", true, "mailto", false },
		{ "x-game.1+b:open", true, "x-game.1+b", false },
		{ "http://example.org/?", true, "http", true },
		{ "http://example.org/#frag?not-a-query", true, "http", false },
		{ "http://example.org/%41%7e", true, "http", false },
		{ "path/only:with-colon", true, "", false },
		{ "1http://example.org", true, "", false },
		{ "http://[::1]:80/a;b,c!$'()*+=@", true, "http", false },
		{ "", false, "", false },
		{ "http://example.org/a b", false, "", false },
		{ "http://example.org/\t", false, "", false },
		{ "http://example.org/\xc3\xa7", false, "", false },
		{ "http://example.org/%4", false, "", false },
		{ "http://example.org/%zz", false, "", false },
		{ "http://example.org/#a#b", false, "", false },
		{ "http://example.org/\"quoted\"", false, "", false },
		{ "http://example.org/<tag>", false, "", false },
		{ "http://example.org/{}|\\^`", false, "", false },
	};
	for ( const Case& c : cases ) {
		VEXOURL url;
		ASSERT_EQ ( VEXOURL::Parse ( c.mText, url ), c.mValid ) << c.mText;
		if ( !c.mValid ) continue;
		EXPECT_EQ ( url.GetAbsoluteString (), c.mText );
		EXPECT_EQ ( url.GetScheme (), c.mScheme ) << c.mText;
		EXPECT_EQ ( url.HasQuery (), c.mHasQuery ) << c.mText;
	}

	// An embedded zero ends nothing: the text is no URL.
	VEXOURL url;
	EXPECT_FALSE ( VEXOURL::Parse ( std::string ( "http://a\0b", 10 ), url ));
}

//----------------------------------------------------------------//
TEST ( VEXOURLTest, EscapingLeavesOnlyUnreservedCharacters ) {

	EXPECT_EQ ( VEXOURL::PercentEscape ( "AZaz09-._~" ), "AZaz09-._~" );
	// A space becomes %20, not a plus, and a percent sign becomes %25, so escaping twice changes
	// the text again.
	EXPECT_EQ ( VEXOURL::PercentEscape ( "a b&c=d#e?f/g%h+i" ), "a%20b%26c%3Dd%23e%3Ff%2Fg%25h%2Bi" );
	EXPECT_EQ ( VEXOURL::PercentEscape ( "!*'();:@$,[]" ), "%21%2A%27%28%29%3B%3A%40%24%2C%5B%5D" );
	// Escaping goes byte by byte: the two UTF-8 bytes of one letter give two escapes, and a lone
	// 0xFF is accepted.
	EXPECT_EQ ( VEXOURL::PercentEscape ( "\xc3\xa7\xff" ), "%C3%A7%FF" );
	EXPECT_EQ ( VEXOURL::PercentEscape ( std::string ( "\0", 1 )), "%00" );
}
