#include "CgtTestWriter.h"

#include "foundation/TQByteStream.h"
#include "foundation/TQCgt.h"
#include "foundation/TQLalrParser.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <functional>
#include <memory>

namespace {

void LoadGrammar ( TQCgt& tables, const CgtTestGrammar& grammar ) {
	std::string bytes = CgtTestWriter::Write ( grammar );
	TQByteStream stream;
	stream.SetBuffer ( bytes.data (), ( uint32_t )bytes.size ());
	ASSERT_TRUE ( tables.Load ( stream ));
}

std::unique_ptr < TQSyntaxNode > ParseText ( const TQCgt& tables, const std::string& text, const char* errorSymbol = nullptr ) {
	TQLalrParser parser;
	parser.Init ( tables, errorSymbol );
	TQByteStream stream;
	stream.SetBuffer ( text.data (), ( uint32_t )text.size ());
	return std::unique_ptr < TQSyntaxNode > ( parser.Parse ( stream ));
}

// Nonterminals as Name[children], terminals as their text.
std::string Dump ( const TQSyntaxNode* node ) {
	if ( !node ) return "null";
	if ( !node->IsNonterminal ()) return node->GetTerminalText ();
	std::string text = node->GetName () + "[";
	for ( uint32_t i = 0; i < node->CountChildren (); ++i ) {
		if ( i ) text += " ";
		text += Dump ( node->GetChild ( i ));
	}
	return text + "]";
}

std::string DumpParse ( const TQCgt& tables, const std::string& text, const char* errorSymbol = nullptr ) {
	return Dump ( ParseText ( tables, text, errorSymbol ).get ());
}

// Runs the work on a thread with a 256 KB stack, so unbounded recursion fails
// at a depth a test can reach quickly.
void RunOnSmallStack ( const std::function < void () >& work ) {
	pthread_attr_t attributes;
	ASSERT_EQ ( pthread_attr_init ( &attributes ), 0 );
	ASSERT_EQ ( pthread_attr_setstacksize ( &attributes, 256 * 1024 ), 0 );
	pthread_t thread;
	auto run = [] ( void* argument ) -> void* {
		( *static_cast < const std::function < void () >* >( argument ))();
		return nullptr;
	};
	ASSERT_EQ ( pthread_create ( &thread, &attributes, run, const_cast < std::function < void () >* >( &work )), 0 );
	pthread_attr_destroy ( &attributes );
	pthread_join ( thread, nullptr );
}

} // namespace

TEST ( TQLalrParser, ParsesASumIntoRuleAndTerminalNodes ) {
	TQCgt tables;
	LoadGrammar ( tables, SumGrammar ());

	std::unique_ptr < TQSyntaxNode > root = ParseText ( tables, "1+2" );
	ASSERT_NE ( root, nullptr );
	EXPECT_EQ ( root->GetId (), 0 );
	EXPECT_EQ ( root->GetName (), "Sum" );
	EXPECT_EQ ( root->GetTerminalText (), "" );
	ASSERT_EQ ( root->CountChildren (), 3u );
	EXPECT_EQ ( root->GetChild ( 3 ), nullptr );

	const TQSyntaxNode* left = root->GetChild ( 0 );
	EXPECT_EQ ( left->GetId (), 1 );
	EXPECT_EQ ( Dump ( left ), "Sum[1]" );
	struct Terminal { uint32_t index; uint16_t id; const char* name; const char* text; };
	const Terminal terminals [] = {{ 1, 6, "+", "+" }, { 2, 7, "Integer", "2" }};
	for ( const Terminal& t : terminals ) {
		const TQSyntaxNode* node = root->GetChild ( t.index );
		EXPECT_FALSE ( node->IsNonterminal ());
		EXPECT_EQ ( node->GetId (), t.id );
		EXPECT_EQ ( node->GetName (), t.name );
		EXPECT_EQ ( node->GetTerminalText (), t.text );
	}
}

TEST ( TQLalrParser, SkipsWhitespaceAndComments ) {
	TQCgt tables;
	LoadGrammar ( tables, SumGrammar ());

	const char* texts [] = {
		"12+345+6",
		" 12 +\t345\n+ 6 ",
		"12 // a note\n+345+6 // trailing",
		"12 /* 7 + x */ + 345 /* / * */ + 6",
		"/**/12+345+6",
	};
	for ( const char* text : texts ) {
		EXPECT_EQ ( DumpParse ( tables, text ), "Sum[Sum[Sum[12] + 345] + 6]" ) << text;
	}
}

TEST ( TQLalrParser, CountsLinesAcrossCommentsAndWhitespace ) {
	TQCgt tables;
	LoadGrammar ( tables, SumGrammar ());

	std::unique_ptr < TQSyntaxNode > root = ParseText ( tables, "\n1 // one\n+ /* two\n */\n2" );
	ASSERT_NE ( root, nullptr );
	EXPECT_EQ ( root->GetLine (), 2 );
	EXPECT_EQ ( root->GetChild ( 0 )->GetChild ( 0 )->GetLine (), 2 );
	EXPECT_EQ ( root->GetChild ( 1 )->GetLine (), 3 );
	EXPECT_EQ ( root->GetChild ( 2 )->GetLine (), 5 );
}

TEST ( TQLalrParser, RejectsWhatTheGrammarDoesNotAllow ) {
	TQCgt tables;
	LoadGrammar ( tables, SumGrammar ());

	const char* texts [] = {
		"",					// the grammar has no empty sum
		"1+",
		"+1",
		"1 2",
		"1+x",				// no token starts with x
		"1 /",				// a lone slash is no token
		"1 + 2 /* open",	// the input ends inside a comment
		"1 */ + 2",			// a comment end outside a comment
	};
	for ( const char* text : texts ) {
		EXPECT_EQ ( DumpParse ( tables, text ), "null" ) << text;
	}
}

TEST ( TQLalrParser, EmptyRulesKeepTheirLookaheadAsALeaf ) {
	TQCgt tables;
	LoadGrammar ( tables, ListGrammar ());

	// The empty list is accepted at once, its leaf the end token.
	std::unique_ptr < TQSyntaxNode > root = ParseText ( tables, "" );
	ASSERT_NE ( root, nullptr );
	EXPECT_EQ ( root->GetId (), 1 );
	ASSERT_EQ ( root->CountChildren (), 1u );
	EXPECT_EQ ( root->GetChild ( 0 )->GetId (), 0 );
	EXPECT_EQ ( root->GetChild ( 0 )->GetName (), "EOF" );
	EXPECT_EQ ( root->GetChild ( 0 )->GetTerminalText (), "EOF" );

	// An empty Mark is reduced deep in the stack, after an Integer.
	EXPECT_EQ ( DumpParse ( tables, "1;" ), "List[List[1] Item[1 Mark[;] ;]]" );
	EXPECT_EQ ( DumpParse ( tables, "1!; 2;" ), "List[List[List[1] Item[1 Mark[!] ;]] Item[2 Mark[;] ;]]" );
}

TEST ( TQLalrParser, RecoversThroughTheNamedErrorTerminal ) {
	TQCgt tables;
	LoadGrammar ( tables, ListGrammar ());

	struct Case { const char* text; const char* withRecovery; };
	const Case cases [] = {
		// A token with no action becomes the error terminal; the stack unwinds to where it fits.
		{ "1 2;", "List[List[1] Item[error ;]]" },
		// Text no token matches becomes an error terminal with that text.
		{ "1; x;", "List[List[List[1] Item[1 Mark[;] ;]] Item[x ;]]" },
		// Nothing can follow at the end of the input: recovery gives up instead of looping.
		{ "1", "null" },
		{ "1;2", "null" },
	};
	for ( const Case& c : cases ) {
		EXPECT_EQ ( DumpParse ( tables, c.text, "error" ), c.withRecovery ) << c.text;
		EXPECT_EQ ( DumpParse ( tables, c.text ), "null" ) << c.text;
		// Only a terminal can be the error symbol.
		EXPECT_EQ ( DumpParse ( tables, c.text, "Error" ), "null" ) << c.text;
	}
}

TEST ( TQLalrParser, ParsesNothingWithoutLoadedTables ) {
	TQCgt tables;
	EXPECT_EQ ( DumpParse ( tables, "1+2" ), "null" );

	TQLalrParser unbound;
	TQByteStream stream;
	stream.SetBuffer ( "1", 1 );
	EXPECT_EQ ( unbound.Parse ( stream ), nullptr );
}

TEST ( TQLalrParser, FailsWhenTablesDisagreeWithTheStack ) {
	enum { INTEGER = 7, SUM = 8 };
	struct Case { const char* name; void ( *breakIt ) ( CgtTestGrammar& ); };
	const Case cases [] = {
		{ "reduce pops more than was pushed", [] ( CgtTestGrammar& g ) { g.lalrStates [ 0 ][ 0 ] = { INTEGER, 2, 0 }; }},
		{ "reduce pops the stack's bottom", [] ( CgtTestGrammar& g ) { g.rules [ 1 ].symbols = { SUM, INTEGER }; }},
		{ "reduced head meets no goto", [] ( CgtTestGrammar& g ) { g.lalrStates [ 0 ][ 1 ] = { SUM, 1, 1 }; }},
	};
	for ( const Case& c : cases ) {
		CgtTestGrammar grammar = SumGrammar ();
		c.breakIt ( grammar );
		TQCgt tables;
		LoadGrammar ( tables, grammar );
		EXPECT_EQ ( DumpParse ( tables, "1+2" ), "null" ) << c.name;
	}
}

TEST ( TQLalrParser, FailsWhenTablesReduceWithoutEverShifting ) {
	enum { END, PLUS = 6, INTEGER = 7, SUM = 8 };
	enum { SHIFT = 1, REDUCE = 2, GOTO = 3, ACCEPT = 4 };
	struct Case { const char* name; const char* text; const char* errorSymbol; void ( *breakIt ) ( CgtTestGrammar& ); };
	const Case cases [] = {
		// Sum ::= (empty), reduced in the state its goto leads back to.
		{ "empty rule whose goto returns to its state", "1", nullptr, [] ( CgtTestGrammar& g ) {
			g.rules [ 1 ].symbols = {};
			g.lalrStates [ 0 ] = {{ INTEGER, REDUCE, 1 }, { SUM, GOTO, 0 }};
		}},
		// Sum ::= Sum, reduced at the end of input in the state its goto leads to.
		{ "unit rule reduced into itself", "1", nullptr, [] ( CgtTestGrammar& g ) {
			g.rules.push_back ({ SUM, { SUM }});
			g.lalrStates [ 1 ] = {{ END, REDUCE, 2 }, { PLUS, SHIFT, 3 }};
		}},
		// Recovery on "+" unwinds to a state that reduces an empty rule into a
		// state without a "+" action, and unwinds to it again.
		{ "recovery that unwinds to the same reduction", "1 1", "+", [] ( CgtTestGrammar& g ) {
			g.rules.push_back ({ SUM, {}});
			g.lalrStates [ 0 ].push_back ({ PLUS, REDUCE, 2 });
			g.lalrStates [ 1 ] = {{ END, ACCEPT, 0 }};
		}},
	};
	for ( const Case& c : cases ) {
		CgtTestGrammar grammar = SumGrammar ();
		c.breakIt ( grammar );
		TQCgt tables;
		LoadGrammar ( tables, grammar );
		EXPECT_EQ ( DumpParse ( tables, c.text, c.errorSymbol ), "null" ) << c.name;
	}
}

TEST ( TQLalrParser, FailsWhenTablesPushTheEndOfInput ) {
	enum { END, INTEGER = 4, RECOVERY = 5, ITEM = 8 };
	enum { SHIFT = 1, GOTO = 3 };
	// The list grammar's accepting state, which instead pushes the end of the
	// input and returns to the state that reduces the empty list.
	const uint16_t actions [] = { SHIFT, GOTO };
	struct Case { const char* text; const char* errorSymbol; };
	const Case cases [] = {
		{ "", nullptr },
		{ "1; 2!;", nullptr },
		{ "1!; 2; oops; 3 4;", "error" },
	};
	for ( uint16_t action : actions ) {
		CgtTestGrammar grammar = ListGrammar ();
		grammar.lalrStates [ 1 ] = {{ END, action, 0 }, { INTEGER, SHIFT, 2 }, { RECOVERY, SHIFT, 3 }, { ITEM, GOTO, 4 }};
		TQCgt tables;
		LoadGrammar ( tables, grammar );
		for ( const Case& c : cases ) {
			EXPECT_EQ ( DumpParse ( tables, c.text, c.errorSymbol ), "null" ) << "action " << action << ": " << c.text;
		}
	}
}

TEST ( TQLalrParser, DeletesATreeAsDeepAsItsInput ) {
	TQCgt tables;
	LoadGrammar ( tables, SumGrammar ());

	// Each term nests the sum so far one level deeper: deleting such a tree
	// with a call per level overflows the small stack the parses run on here,
	// whatever the compiler's frame sizes.
	const uint32_t terms = 50000;
	std::string text = "1";
	for ( uint32_t i = 1; i < terms; ++i ) text += "+1";

	uint32_t depth = 0;
	std::string failed;
	RunOnSmallStack ([ & ] {
		std::unique_ptr < TQSyntaxNode > root = ParseText ( tables, text );
		for ( const TQSyntaxNode* node = root.get (); node && node->IsNonterminal (); node = node->GetChild ( 0 )) ++depth;
		root.reset ();
		// A parse that fails at the end of such a sum frees what it built the same way.
		failed = DumpParse ( tables, text + "+" );
	});
	EXPECT_EQ ( depth, terms );
	EXPECT_EQ ( failed, "null" );
}

TEST ( TQLalrParser, LongestMatchBacksUpToTheLastAcceptedToken ) {
	// List ::= List 'a' | List error | (empty). The DFA accepts "a" alone, and
	// also reads on through "a"s (and from a "c") into a state that never
	// accepts: each "a" in a long run is scanned to the end of the run.
	enum { END, A, RECOVERY, LIST };
	enum { SHIFT = 1, REDUCE = 2, GOTO = 3, ACCEPT = 4 };
	CgtTestGrammar grammar;
	grammar.startSymbol = LIST;
	grammar.symbols = {{ "EOF", 3 }, { "a", 1 }, { "error", 1 }, { "List", 0 }};
	grammar.charSets = { "a", "c" };
	grammar.rules = {{ LIST, { LIST, A }}, { LIST, {}}, { LIST, { LIST, RECOVERY }}};
	grammar.dfaStates = {
		{ false, 0, {{ 0, 1 }, { 1, 2 }}},
		{ true, A, {{ 0, 2 }, { 1, 2 }}},
		{ false, 0, {{ 0, 2 }, { 1, 2 }}},
	};
	grammar.lalrStates = {
		{{ END, REDUCE, 1 }, { A, REDUCE, 1 }, { RECOVERY, REDUCE, 1 }, { LIST, GOTO, 1 }},
		{{ END, ACCEPT, 0 }, { A, SHIFT, 2 }, { RECOVERY, SHIFT, 3 }},
		{{ END, REDUCE, 0 }, { A, REDUCE, 0 }, { RECOVERY, REDUCE, 0 }},
		{{ END, REDUCE, 2 }, { A, REDUCE, 2 }, { RECOVERY, REDUCE, 2 }},
	};
	TQCgt tables;
	LoadGrammar ( tables, grammar );

	struct Case { const char* text; const char* tree; };
	const Case cases [] = {
		{ "aaa", "List[List[List[List[a] a] a] a]" },
		// The "c" starts no token: the error token spans what its scan read,
		// on through the "a"s the first token's scan had already given up on.
		{ "acaax", "List[List[List[a] a] caax]" },
		{ "aacaa", "List[List[List[List[a] a] a] caa]" },
	};
	for ( const Case& c : cases ) {
		EXPECT_EQ ( DumpParse ( tables, c.text, "error" ), c.tree ) << c.text;
	}

	std::string run ( 4000, 'a' );
	std::unique_ptr < TQSyntaxNode > root = ParseText ( tables, run );
	uint32_t depth = 0;
	for ( const TQSyntaxNode* node = root.get (); node && node->IsNonterminal (); node = node->GetChild ( 0 )) ++depth;
	EXPECT_EQ ( depth, 4001u );
}
