/*
 * Pins down how the JSON reader turns text into a tree and where it reports failure. Most tests
 * run a table of inputs through a helper that parses the text and owns the resulting tree, then
 * compare the root node or the error position. The rest follow the links between nodes, look
 * members up by name and probe the nesting limit.
 */
#include "skeletal/spJsonNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

// Lets a unique_ptr free a whole tree through its root, even when an assertion leaves the test
// early.
struct JsonDeleter {
	void operator () ( spJsonNode* node ) const { spDisposeJson ( node ); }
};
typedef std::unique_ptr < spJsonNode, JsonDeleter > JsonTree;

JsonTree Parse ( const char* text ) {
	return JsonTree ( spParseJson ( text ));
}

} // namespace

TEST ( spJsonNode, NumbersFollowTheReadersOwnRules ) {
	struct Case { const char* text; float value; int integer; };
	// Integers are cut towards zero and held to the range of int: 2.7 gives 2, -2.7 gives -2, and
	// infinity the largest int. A leading zero does not mean octal, and a point needs no digits
	// after it. The smallest int is written as a subtraction because 2147483648 does not fit an
	// int literal.
	const Case cases [] = {
		{ "-0.5e1", -5.0f, -5 },
		{ "2.7", 2.7f, 2 },
		{ "-2.7", -2.7f, -2 },
		{ "0123", 123.0f, 123 },
		{ "1.", 1.0f, 1 },
		{ "1E+2", 100.0f, 100 },
		{ "25e-1", 2.5f, 2 },
		{ "0.000001", 0.000001f, 0 },
		{ "12345678901234567890123", 1.2345679e22f, 2147483647 },
		// Exponents are clamped: huge ones give infinity or zero, never NaN.
		{ "1e99999999999", INFINITY, 2147483647 },
		{ "-1e400", -INFINITY, -2147483647 - 1 },
		{ "1e-99999999999", 0.0f, 0 },
		{ "0e99999999999", 0.0f, 0 },
	};
	for ( const Case& c : cases ) {
		JsonTree root = Parse ( c.text );
		ASSERT_TRUE ( root ) << c.text;
		EXPECT_EQ ( root->type, SP_JSON_NUMBER ) << c.text;
		EXPECT_FLOAT_EQ ( root->valueFloat, c.value ) << c.text;
		EXPECT_EQ ( root->valueInt, c.integer ) << c.text;
	}
}

TEST ( spJsonNode, EscapesGiveTheirBytesAndStopAtTheEnd ) {
	struct Case { const char* text; std::string bytes; };
	// The pair d83d, de00 combines to 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, which takes four
	// bytes in UTF-8. 07ff is the last code of two bytes and ffff the last of three.
	const Case cases [] = {
		{ "\"\\u00e9\"", "\xC3\xA9" },
		{ "\"\\ud83d\\ude00\"", "\xF0\x9F\x98\x80" },
		{ "\"a\\tb\\nc\\\\d\\/e\\\"\"", "a\tb\nc\\d/e\"" },
		{ "\"\\b\\f\\r\"", "\b\f\r" },
		{ "\"\\u0041\\u07ff\\uffff\"", "A\xDF\xBF\xEF\xBF\xBF" },
		// Lone surrogates, the unit 0 and pairs that do not match give nothing.
		{ "\"x\\ude00y\"", "xy" },
		{ "\"x\\u0000y\"", "xy" },
		{ "\"x\\ud83dy\"", "xy" },
		{ "\"x\\ud83d\\u0041y\"", "xy" },
		// Too few hexadecimal digits: the escape gives nothing, the rest is text.
		{ "\"\\u12\"", "12" },
		{ "\"\\u12", "12" },
		{ "\"\\ud83d\\u", "" },
		{ "\"\\", "" },
		{ "\"unterminated", "unterminated" },
	};
	for ( const Case& c : cases ) {
		JsonTree root = Parse ( c.text );
		// Even text that breaks off inside a string must give a string node, holding what was read
		// so far.
		ASSERT_TRUE ( root ) << c.text;
		ASSERT_EQ ( root->type, SP_JSON_STRING ) << c.text;
		EXPECT_EQ ( std::string ( root->valueString ), c.bytes ) << c.text;
	}
}

TEST ( spJsonNode, FailuresPointAtTheFailingCharacter ) {
	struct Case { const char* text; size_t errorAt; };
	const Case cases [] = {
		{ "[1 2]", 3 },
		{ "{\"a\" 1}", 5 },
		{ "{1: 2}", 1 },
		{ "[1, ?]", 4 },
		{ "{\"a\": 1 ]", 8 },
		{ "", 0 },
		{ "  nul", 2 },
	};
	for ( const Case& c : cases ) {
		EXPECT_FALSE ( Parse ( c.text )) << c.text;
		// Compares addresses, not characters: the reported position points into the very text that
		// was passed in. An unknown word is reported at its first letter, and empty text at its
		// terminator.
		EXPECT_EQ ( spGetJsonError (), c.text + c.errorAt ) << c.text;
	}
}

TEST ( spJsonNode, ArraysAndObjectsLinkTheirMembers ) {
	// Reading stops after the first complete value, so the words behind the array are no error.
	JsonTree root = Parse ( " [ 1 , 2 , 3 ] trailing text" );
	ASSERT_TRUE ( root );
	EXPECT_EQ ( root->type, SP_JSON_ARRAY );
	EXPECT_EQ ( root->size, 3 );
	const spJsonNode* third = root->child->next->next;
	EXPECT_EQ ( third->valueInt, 3 );
	EXPECT_EQ ( third->prev->prev, root->child );
	EXPECT_EQ ( third->next, nullptr );

	JsonTree object = Parse ( "{ \"Bones\": [], \"flag\": true, \"off\": false, \"none\": null, \"n\": 4.5, \"s\": \"t\" }" );
	ASSERT_TRUE ( object );
	EXPECT_EQ ( object->size, 6 );
	// Names are matched without regard to case but in full: "BONES" finds "Bones", while "bone"
	// does not.
	EXPECT_EQ ( spGetItem ( object.get (), "BONES" ), object->child );
	EXPECT_EQ ( spGetItem ( object.get (), "bone" ), nullptr );
	// The default of 7 would show if the member were not found; true and false read as 1 and 0.
	EXPECT_EQ ( spGetInt ( object.get (), "flag", 7 ), 1 );
	EXPECT_EQ ( spGetInt ( object.get (), "off", 7 ), 0 );
	EXPECT_EQ ( spGetItem ( object.get (), "none" )->type, SP_JSON_NULL );
	EXPECT_FLOAT_EQ ( spGetFloat ( object.get (), "N", 0.0f ), 4.5f );
	EXPECT_FLOAT_EQ ( spGetFloat ( object.get (), "missing", -1.0f ), -1.0f );
	// A member that is not a string gives null, not the default.
	EXPECT_EQ ( spGetString ( object.get (), "n", "default" ), nullptr );
	EXPECT_STREQ ( spGetString ( object.get (), "s", "default" ), "t" );
	EXPECT_STREQ ( spGetString ( object.get (), "missing", "default" ), "default" );
	// An array's elements have no names to find.
	EXPECT_EQ ( spGetItem ( root.get (), "" ), nullptr );
}

TEST ( spJsonNode, NestingIsCapped ) {
	std::string deepest = std::string ( SP_JSON_MAX_DEPTH, '[' ) + std::string ( SP_JSON_MAX_DEPTH, ']' );
	EXPECT_TRUE ( Parse ( deepest.c_str ()));

	// The object counts as a level too, so the last bracket is one level too deep, and the error
	// points at it. The string must outlive the check, as the position lies inside it.
	std::string tooDeep = "{\"a\":" + std::string ( SP_JSON_MAX_DEPTH, '[' );
	EXPECT_FALSE ( Parse ( tooDeep.c_str ()));
	EXPECT_EQ ( spGetJsonError (), tooDeep.c_str () + tooDeep.size () - 1 );
}
