// The parser classes where scripts alone cannot look: JSON nesting limits,
// number edges and tables that hold themselves; XML tables and limits; and
// grammar walks with their callbacks.
#include "core/VEXOLuaFixture.h"
#include "foundation/CgtTestWriter.h"
#include "foundation/ScratchDir.h"
#include "support/AddressSpaceLimit.h"
#include "util/VEXOXmlParser.h"
#include "util/VXHUtil.h"

#include <fstream>

//================================================================//
// VEXOParsersTest
//================================================================//
class VEXOParsersTest : public VEXOLuaFixture {
protected:

	void SetUp () override {
		VEXOLuaFixture::SetUp ();
		VXHUtilContextInit ();
		ASSERT_TRUE ( this->DefineExpectEq ());
		ASSERT_TRUE ( this->RunLua ( "J = VEXOJsonParser\nX = VEXOXmlParser\n" ));
	}

	std::string SaveFile ( const char* name, const std::string& bytes ) {
		std::string path = this->mScratch.Path () + "/" + name;
		std::ofstream ( path, std::ios::binary ) << bytes;
		return path;
	}

	void SetGlobal ( const char* name, const std::string& value ) {
		lua_pushlstring ( this->L, value.data (), value.size ());
		lua_setglobal ( this->L, name );
	}

	ScratchDir mScratch;
};

//----------------------------------------------------------------//
// Each case: a Lua expression and the text it must give.
TEST_F ( VEXOParsersTest, JsonConversions ) {

	struct Case { const char* expression; const char* text; };
	const Case cases [] = {
		// Numbers: integers only while they fit in 64 bits.
		{ "J.encode ({ 2^53, -2^63, 2^63, 1.5, -0 }, J.JSON_COMPACT )",		"[9007199254740992,-9223372036854775808,9.2233720368547758e18,1.5,0]" },
		{ "J.encode ({ a = 1/0, b = 0/0, c = 1 })",								"{\"c\": 1}" },
		{ "J.decode ( '[9223372036854775807]' )[ 1 ] == 2^63",					"true" },
		{ "( J.decode ( '[1e400]' ))",												"nil" },
		// Nulls both ways, holes, numeric keys of an object, text after the value.
		{ "J.decode ( '[1, null, 3] trailing' )[ 2 ] == J.JSON_NULL",			"true" },
		{ "J.encode ({ 1, 2, J.JSON_NULL, 4 })",								"[1, 2, null, 4]" },
		{ "J.encode ({ 1, nil, 3 })",											"[1, null, 3]" },
		{ "J.encode ({ [ 5 ] = 'x', k = 'v' })",								"{\"k\": \"v\"}" },
		{ "J.encode ({ k = J.JSON_NULL, s = 'caf\\195\\169' }, J.JSON_SORT_KEYS + J.JSON_ENSURE_ASCII )",	"{\"k\": null, \"s\": \"caf\\u00E9\"}" },
		{ "J.encode ({ bad = '\\255' })",										"{}" },
		// Sorted and indented.
		{ "J.encode ({ b = { 1 }, a = true }, J.JSON_INDENT + J.JSON_SORT_KEYS )",	"{\n    \"a\": true,\n    \"b\": [\n        1\n    ]\n}" },
		// Scalars at the top, in and out.
		{ "( J.decode ( '\"text\"' ))",											"nil" },
		{ "( J.encode ( 'text' ))",												"nil" },
		{ "( J.decode ( 5 ))",														"nil" },
		// Text that is not JSON gives no result at all.
		{ "select ( '#', J.decode ( '5' ))",										"0" },
		{ "select ( '#', J.decode ( '[1, 2' ))",									"0" },
		{ "select ( '#', J.decode ( '' ))",										"0" },
	};
	for ( const Case& test : cases ) {
		EXPECT_EQ ( this->Eval ( test.expression ), test.text ) << test.expression;
	}
	EXPECT_EQ ( this->TakeLog ().find ( "JSON decode" ), std::string::npos ) << "and no message";
}

//----------------------------------------------------------------//
// A table met again on the way down fails the conversion; met again beside
// itself it is written twice. A table that cannot be written gives no
// result at all, and neither function logs.
TEST_F ( VEXOParsersTest, JsonSelfReferenceAndNesting ) {

	EXPECT_TRUE ( this->RunLua (
		"local a = { b = { c = {} } }\n"
		"a.b.c.back = a\n"
		"expectEq ( select ( '#', J.encode ( a )), 0, 'cycle' )\n"
		"local list = { 7 }\n"
		"list [ 2 ] = list\n"
		"expectEq ( select ( '#', J.encode ( list )), 0, 'array cycle' )\n"
		"local shared = { 1 }\n"
		"expectEq ( J.encode ({ shared, shared }, J.JSON_COMPACT ), '[[1],[1]]', 'shared' )\n"
	));

	// The reader's depth limit is the writer's, and both hold at the limit.
	EXPECT_TRUE ( this->RunLua (
		"local function nested ( depth )\n"
		"	local t = {}\n"
		"	for i = 2, depth do t = { t } end\n"
		"	return t\n"
		"end\n"
		"local limit = J.encode ( nested ( 2048 ))\n"
		"expectEq ( #limit, 2047 * 2 + 2, 'at the limit' )\n"
		"expectEq ( type ( J.decode ( limit )), 'table', 'read back' )\n"
		"expectEq ( select ( '#', J.encode ( nested ( 2049 ))), 0, 'past the limit' )\n"
		"expectEq ( J.decode ( string.rep ( '[', 2049 ) .. string.rep ( ']', 2049 )), nil, 'past the reader limit' )\n"
		"expectEq ( J.decode ( string.rep ( '[', 100000 )), nil, 'unclosed' )\n"
	));
	EXPECT_EQ ( this->TakeLog ().find ( "JSON" ), std::string::npos ) << "no message";
}

//----------------------------------------------------------------//
TEST_F ( VEXOParsersTest, XmlTables ) {

	EXPECT_TRUE ( this->RunLua (
		"local x = X.parseString ( '<?xml version=\"1.0\"?><!-- c --><a x=\"1\" y=\"&amp;\"><b/><c>text</c><b>first<d/>later</b></a><ignored/>' )\n"
		"expectEq ( x.type, 'a', 'root' )\n"
		"expectEq ( x.attributes.x, '1', 'attribute' )\n"
		"expectEq ( x.attributes.y, '&', 'entity' )\n"
		"expectEq ( x.value, nil, 'no text first' )\n"
		"expectEq ( #x.children.b, 2, 'grouped by name' )\n"
		"expectEq ( x.children.b [ 1 ].children, nil, 'empty element' )\n"
		"expectEq ( x.children.b [ 1 ].value, nil, 'empty element value' )\n"
		"expectEq ( x.children.b [ 2 ].value, 'first', 'first text only' )\n"
		"expectEq ( x.children.b [ 2 ].children.d [ 1 ].type, 'd', 'nested' )\n"
		"expectEq ( x.children.c [ 1 ].value, 'text', 'text value' )\n"
		"local cdata = X.parseString ( '<r><![CDATA[<raw> & kept]]></r>' )\n"
		"expectEq ( cdata.value, '<raw> & kept', 'CDATA' )\n"
		"local mixed = X.parseString ( '<r><e/>after</r>' )\n"
		"expectEq ( mixed.value, nil, 'text after an element' )\n"
		"expectEq ( X.parseString ( '<a><b></a>' ), nil, 'mismatched' )\n"
		"expectEq ( X.parseString ( string.rep ( '<a>', 1000 ) .. string.rep ( '</a>', 1000 )).type, 'a', 'at the depth limit' )\n"
		"expectEq ( X.parseString ( string.rep ( '<a>', 1001 ) .. string.rep ( '</a>', 1001 )), nil, 'past the depth limit' )\n"
	));
	std::string log = this->TakeLog ();
	EXPECT_NE ( log.find ( "nested deeper than 1000 levels (line 1, column 3001)" ), std::string::npos ) << log;

	this->SetGlobal ( "FILE", this->SaveFile ( "doc.xml", "<doc><item n=\"1\"/></doc>" ));
	this->SetGlobal ( "MISSING", this->mScratch.Path () + "/missing.xml" );
	EXPECT_TRUE ( this->RunLua (
		"expectEq ( X.parseFile ( FILE ).children.item [ 1 ].attributes.n, '1', 'file' )\n"
		"expectEq ( X.parseFile ( MISSING ), nil, 'missing file' )\n"
	));
	EXPECT_NE ( this->TakeLog ().find ( "missing.xml" ), std::string::npos );
}

//----------------------------------------------------------------//
// The reader looks each attribute up among those before it, so an element
// of many takes time in their square: past the limit it is refused unread.
TEST_F ( VEXOParsersTest, XmlElementsOfTooManyAttributesAreRefused ) {

	auto document = [] ( uint32_t attributes ) {
		std::string text = "<r>\n<e";
		for ( uint32_t i = 0; i < attributes; ++i ) {
			text += " a" + std::to_string ( i ) + "='" + std::to_string ( i ) + "'";
		}
		return text + "/></r>";
	};
	const uint32_t limit = VEXOXmlParser::MAX_ATTRIBUTES;
	std::string past = document ( limit + 1 );
	this->SetGlobal ( "AT_LIMIT", document ( limit ));
	this->SetGlobal ( "PAST_LIMIT", past );
	std::string script =
		"local e = X.parseString ( AT_LIMIT ).children.e [ 1 ]\n"
		"local count = 0\n"
		"for _ in pairs ( e.attributes ) do count = count + 1 end\n"
		"expectEq ( count, " + std::to_string ( limit ) + ", 'at the limit' )\n"
		"expectEq ( e.attributes.a" + std::to_string ( limit - 1 ) + ", '" + std::to_string ( limit - 1 ) + "', 'the last one' )\n"
		"expectEq ( X.parseString ( PAST_LIMIT ), nil, 'past the limit' )\n"
		"expectEq ( X.parseString ( '<a b=\"1\" b=\"2\"/>' ), nil, 'a name given twice' )\n";
	EXPECT_TRUE ( this->RunLua ( script.c_str ()));
	// The refusal points at the first attribute too many, on the second line.
	size_t column = past.find ( " a" + std::to_string ( limit ) + "=" ) + 1 - past.find ( '\n' );
	std::string expected = "XML: an element with more than " + std::to_string ( limit ) + " attributes refused (line 2, column " + std::to_string ( column ) + ")";
	EXPECT_NE ( this->TakeLog ().find ( expected ), std::string::npos ) << expected;
}

//----------------------------------------------------------------//
// Elements each within the cap still cost the reader lookups in the square
// of their attributes: a document of many such elements costs more than its
// length allows and is refused unread, where as many lookups spread over
// elements of fewer attributes, the cost of a plain document, are read.
TEST_F ( VEXOParsersTest, XmlDocumentsPastTheirAttributeBudgetAreRefused ) {

	auto document = [] ( uint32_t elements, uint32_t attributes ) {
		std::string element = "<e";
		for ( uint32_t i = 0; i < attributes; ++i ) {
			element += " a" + std::to_string ( i ) + "='" + std::to_string ( i % 10 ) + "'";
		}
		element += "/>\n";
		std::string text = "<r>\n";
		for ( uint32_t i = 0; i < elements; ++i ) text += element;
		return text + "</r>";
	};
	const uint32_t cap = VEXOXmlParser::MAX_ATTRIBUTES;
	std::string full = document ( 100, cap );
	// Where the budget runs out: the first element past it, on its own line.
	uint64_t budget = VEXOXmlParser::GetAttributeBudget ( full.size ());
	uint64_t perElement = ( uint64_t )cap * ( cap - 1 ) / 2;
	ASSERT_LT ( budget, 100 * perElement );
	this->SetGlobal ( "FULL", full );
	// More lookups in all than one element at the cap makes.
	ASSERT_GT ( 500u * 100 * 99 / 2, perElement );
	this->SetGlobal ( "MODEST", document ( 500, 100 ));
	EXPECT_TRUE ( this->RunLua (
		"expectEq ( X.parseString ( FULL ), nil, 'many elements at the cap' )\n"
		"local modest = X.parseString ( MODEST )\n"
		"expectEq ( #modest.children.e, 500, 'many elements of a hundred' )\n"
		"expectEq ( modest.children.e [ 500 ].attributes.a99, '9', 'the last attribute' )\n"
	));
	std::string log = this->TakeLog ();
	std::string expected = "XML: a document whose attributes cost more than " + std::to_string ( budget ) + " lookups for its length refused (line " +
		std::to_string ( budget / perElement + 2 ) + ", column ";
	EXPECT_NE ( log.find ( expected ), std::string::npos ) << expected << "\n" << log;
}

//----------------------------------------------------------------//
// A character reference is the character it names, in UTF-8, whatever the
// document says of its encoding, in text and in attribute values; one that
// names no character is refused rather than cutting the text. Character
// data keeps references as written.
TEST_F ( VEXOParsersTest, XmlCharacterReferencesAreTheirCharacters ) {

	const std::string body = "<a b='&#xE9;&#x10FFFF;&#65;'>&#1000;&#233;&#8220;|&#256;after&#60;&#x26;</a>";
	const std::string value = "\xCF\xA8\xC3\xA9\xE2\x80\x9C|\xC4\x80" "after<&";
	const std::string attribute = "\xC3\xA9\xF4\x8F\xBF\xBF" "A";
	const char* const prologs [] = { "", "<?xml version='1.0'?>", "\xEF\xBB\xBF", "<?xml version='1.0' encoding='ISO-8859-1'?>" };
	for ( const char* prolog : prologs ) {
		this->SetGlobal ( "DOC", prolog + body );
		EXPECT_EQ ( this->Eval ( "X.parseString ( DOC ).value" ), value ) << prolog;
		EXPECT_EQ ( this->Eval ( "X.parseString ( DOC ).attributes.b" ), attribute ) << prolog;
	}
	EXPECT_EQ ( this->Eval ( "X.parseString ( '<a><![CDATA[&#256;]]></a>' ).value" ), "&#256;" );
	EXPECT_EQ ( this->Eval ( "X.parseString ( '<a><!-- &#0; --><b>&#x100;</b></a>' ).children.b [ 1 ].value" ), "\xC4\x80" );
	EXPECT_EQ ( this->TakeLog (), "" );

	const char* const refused [] = { "&#0;", "&#x0;", "&#;", "&#x;", "&#xD800;", "&#57343;", "&#x110000;", "&#99999999999999999999;" };
	for ( const char* reference : refused ) {
		this->SetGlobal ( "DOC", std::string ( "<a>\n x" ) + reference + "after</a>" );
		EXPECT_EQ ( this->Eval ( "X.parseString ( DOC )" ), "nil" ) << reference;
		std::string log = this->TakeLog ();
		EXPECT_NE ( log.find ( "character reference to no character refused" ), std::string::npos ) << reference << "\n" << log;
		EXPECT_NE ( log.find ( "(line 2, column 3)" ), std::string::npos ) << reference << "\n" << log;
	}
}

//----------------------------------------------------------------//
// References are decoded wherever the reader reads text: a processing
// instruction ends at its first '>' as the reader ends it, whatever "?>"
// comes later, in the prolog as in an element. References to the three
// characters the reader takes for byte-order marks at the start of a UTF-8
// text are kept, in any document.
TEST_F ( VEXOParsersTest, XmlReferencesAfterInstructionsAndToMarkCharactersAreKept ) {

	struct Case { const char* doc; const char* expression; const char* value; };
	const Case cases [] = {
		{ "<a><?pi x><b>&#200;</b>?></a>",					"X.parseString ( DOC ).children.b [ 1 ].value",	"\xC3\x88" },
		{ "<?pi x><a>&#200;?></a>",							"X.parseString ( DOC ).value",					"\xC3\x88?>" },
	};
	for ( const Case& test : cases ) {
		this->SetGlobal ( "DOC", test.doc );
		EXPECT_EQ ( this->Eval ( test.expression ), test.value ) << test.doc;
	}

	const char* const prologs [] = { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<?xml version='1.0'?>", "\xEF\xBB\xBF", "", "<?xml version='1.0' encoding='ISO-8859-1'?>" };
	const char* const marks [][ 2 ] = {{ "&#xFEFF;", "\xEF\xBB\xBF" }, { "&#65534;", "\xEF\xBF\xBE" }, { "&#xffff;", "\xEF\xBF\xBF" }};
	for ( const char* prolog : prologs ) {
		for ( const auto& mark : marks ) {
			this->SetGlobal ( "DOC", std::string ( prolog ) + "<r a='" + mark [ 0 ] + "'>" + mark [ 0 ] + "x" + mark [ 0 ] + "</r>" );
			EXPECT_EQ ( this->Eval ( "X.parseString ( DOC ).value" ), std::string ( mark [ 1 ]) + "x" + mark [ 1 ]) << prolog << mark [ 0 ];
			EXPECT_EQ ( this->Eval ( "X.parseString ( DOC ).attributes.a" ), mark [ 1 ]) << prolog << mark [ 0 ];
		}
	}
	EXPECT_EQ ( this->TakeLog (), "" );
}

//----------------------------------------------------------------//
// Documents and tables too large for the memory left: each parser answers
// nothing, with a line, and the game goes on.
TEST_F ( VEXOParsersTest, ParsersAnswerNothingWhereMemoryRunsOut ) {

#ifdef VEXO_TEST_ALLOCATOR_ABORTS
	GTEST_SKIP () << "the sanitizer's allocator ends the process where memory runs out";
#endif
	ASSERT_TRUE ( this->RunLua (
		"local big = string.rep ( 'x', 100 * 2 ^ 20 )\n"
		"XMLDOC = '<a>' .. big .. '</a>'\n"
		"JSONDOC = '[\"' .. big .. '\"]'\n"
		"TABLE = { big }\n" ));
	const char* const cases [] = { "X.parseString ( XMLDOC )", "J.decode ( JSONDOC )", "J.encode ( TABLE )" };
	for ( const char* call : cases ) {
		int status = RunWithAddressSpaceLimit ( 150, [ & ] {
			if ( this->Eval (( std::string ( "( " ) + call + " )" ).c_str ()) != "nil" ) return 1;
			if ( this->TakeLog ().find ( "memory ran out" ) == std::string::npos ) return 2;
			return this->Eval ( "( J.decode ( '[1]' ))[ 1 ]" ) == "1" ? 0 : 3;
		});
		EXPECT_EQ ( status, 0 ) << call << ": 1 an answer, 2 no line, 3 no game after; 134 it aborted";
	}
}

//----------------------------------------------------------------//
// Real catalogues declare their elements in the doctype; the reader skips
// the declarations and expands only the predefined entities.
TEST_F ( VEXOParsersTest, XmlDoctypeSubsetsAreSkipped ) {

	this->SetGlobal ( "DOC",
		"\xEF\xBB\xBF<?xml version=\"1.0\"?>\n"
		"<!-- the types -->\n"
		"<!DOCTYPE mime-info SYSTEM \"odd[name].dtd\" [\n"
		"  <!ELEMENT mime-info (mime-type)+>\n"
		"  <!ATTLIST mime-type type CDATA #REQUIRED>\n"
		"  <!ENTITY tricky \"a > b ] c\">\n"
		"  <!-- a ] comment > -->\n"
		"  <?pi ] > ?>\n"
		"]>\n"
		"<mime-info><mime-type type=\"text/x\">&amp;&lt;&tricky;</mime-type></mime-info>\n" );
	EXPECT_TRUE ( this->RunLua (
		"local doc = X.parseString ( DOC )\n"
		"expectEq ( doc.type, 'mime-info', 'root' )\n"
		"local entry = doc.children [ 'mime-type' ][ 1 ]\n"
		"expectEq ( entry.attributes.type, 'text/x', 'attribute' )\n"
		"expectEq ( entry.value:sub ( 1, 2 ), '&<', 'the predefined entities' )\n"
		"expectEq ( entry.value:find ( 'a > b', 1, true ), nil, 'not the declared one' )\n"
		"expectEq ( X.parseString ( '<!DOCTYPE a [<!ELEMENT a ANY>]><a/>' ).type, 'a', 'on one line' )\n"
	));
	EXPECT_EQ ( this->TakeLog (), "" );
}

//----------------------------------------------------------------//
// Every document that gives no table says why and where.
TEST_F ( VEXOParsersTest, XmlFailuresAreLoggedWithTheirPosition ) {

	struct Case { const char* text; const char* message; };
	const Case cases [] = {
		{ "<a><b></a>",											"(line 1, column " },
		{ "<!DOCTYPE a [\n<!ELEMENT a ANY>\n]>\n<a><b></a>",	"(line 4, column " },
		{ "<!-- only a comment -->",							"no root element (line 1, column 24)" },
		{ "<?xml version=\"1.0\"?>\n<!-- c -->\ntext",		"no root element (line 3, column 1)" },
		{ "",													"XML: " },
		{ "plain text",											"XML: " },
	};
	for ( const Case& test : cases ) {
		this->SetGlobal ( "TEXT", test.text );
		EXPECT_EQ ( this->Eval ( "X.parseString ( TEXT )" ), "nil" ) << test.text;
		std::string log = this->TakeLog ();
		EXPECT_NE ( log.find ( test.message ), std::string::npos ) << test.text << "\n" << log;
	}
}

//----------------------------------------------------------------//
TEST_F ( VEXOParsersTest, GrammarWalksCallBackInTreeOrder ) {

	this->SetGlobal ( "RULES", this->SaveFile ( "sums.cgt", CgtTestWriter::Write ( SumGrammar ())));
	EXPECT_TRUE ( this->RunLua (
		"p = VEXOParser.new ()\n"
		"p:loadRules ( RULES )\n"
		"walk = {}\n"
		"p:setCallbacks (\n"
		"	function ( id, line, name ) walk [ #walk + 1 ] = '(' .. name .. ':' .. line end,\n"
		"	function ( id ) walk [ #walk + 1 ] = ')' .. id end,\n"
		"	function ( id, line, text ) walk [ #walk + 1 ] = text .. ':' .. id .. '@' .. line end\n"
		")\n"
		"p:loadString ( '1 +\\n22' )\n"
		"p:traverse ()\n"
		"first = table.concat ( walk, ' ' )\n"
		"walk = {}\n"
		"p:traverse ()\n"
		"expectEq ( table.concat ( walk, ' ' ), first, 'walked again' )\n"
	));
	// Terminals carry their symbol, nonterminals the rule that made them.
	EXPECT_EQ ( this->Eval ( "first" ), "(Sum:1 (Sum:1 1:7@1 )1 +:6@1 22:7@2 )0" );

	// A failed parse leaves no tree; a callback may parse again mid-walk.
	EXPECT_TRUE ( this->RunLua (
		"walk = {}\n"
		"p:loadString ( '1 + + 2' )\n"
		"p:traverse ()\n"
		"expectEq ( #walk, 0, 'failed parse' )\n"
		"p:loadString ( '3 + 4' )\n"
		"p:setCallbacks ( nil, nil, function ( id, line, text ) walk [ #walk + 1 ] = text; p:loadString ( '5' ) end )\n"
		"p:traverse ()\n"
		"expectEq ( table.concat ( walk, ' ' ), '3 + 4', 'old tree walked whole' )\n"
	));
	// Unset start and end callbacks failed with a printed error each time,
	// and the walk went on.
	EXPECT_TRUE ( this->RunLua (
		"walk = {}\n"
		"p:traverse ()\n"
		"expectEq ( table.concat ( walk, ' ' ), '5', 'the new tree' )\n"
		"local silent = VEXOParser.new ()\n"
		"silent:loadRules ( RULES )\n"
		"silent:loadString ( '1' )\n"
		"silent:traverse ()\n"
	));
}

//----------------------------------------------------------------//
// A callback that deletes the parser mid-walk: the walk goes on over the
// tree it had, and the parser goes once it is done.
TEST_F ( VEXOParsersTest, ACallbackMayDeleteTheParserMidWalk ) {

	this->SetGlobal ( "RULES", this->SaveFile ( "sums.cgt", CgtTestWriter::Write ( SumGrammar ())));
	for ( const char* deletion : { "vexo.deleteLuaData ( p )", "getmetatable ( p ).__gc ( p )" }) {
		SCOPED_TRACE ( deletion );
		std::string code = std::string (
			"local p = VEXOParser.new ()\n"
			"p:loadRules ( RULES )\n"
			"p:loadString ( '1 + 2' )\n"
			"local function delete () " ) + deletion + " end\n"
			"p:setCallbacks ( delete, delete, delete )\n"
			"p:traverse ()\n"
			"local ok, name = pcall ( function () return p:getClassName () end )\n"
			"expectEq ( ok and name or nil, nil, 'deleted' )\n";
		EXPECT_TRUE ( this->RunLua ( code.c_str ()));
	}
}
