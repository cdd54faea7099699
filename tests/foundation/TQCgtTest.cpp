/*
 * Tests the loading of grammar tables from memory and from disk. SumGrammar supplies a
 * description, CgtTestWriter::Write turns it into bytes, and TQCgt::Load reads these through a
 * stream or a path. The refusal tests damage the bytes or the description first and expect an
 * object that reports itself as not loaded.
 */
#include "CgtTestWriter.h"
#include "ScratchDir.h"

#include "foundation/TQByteStream.h"
#include "foundation/TQCgt.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The stream is gone when this returns, yet the callers go on to query the tables, so Load must
// have taken over everything it needs by then.
bool LoadBytes ( TQCgt& tables, const std::string& bytes ) {
	TQByteStream stream;
	stream.SetBuffer ( bytes.data (), ( uint32_t )bytes.size ());
	return tables.Load ( stream );
}

} // namespace

TEST ( TQCgt, LoadsParametersAndFindsTerminalsByName ) {
	TQCgt tables;
	ASSERT_TRUE ( LoadBytes ( tables, CgtTestWriter::Write ( SumGrammar ())));
	EXPECT_TRUE ( tables.IsLoaded ());
	EXPECT_EQ ( tables.GetName (), "Sums" );
	EXPECT_EQ ( tables.GetVersion (), "1.0" );
	EXPECT_EQ ( tables.GetAuthor (), "tests" );

	const TQCgtSymbol* plus = tables.FindSymbol ( "+" );
	ASSERT_NE ( plus, nullptr );
	EXPECT_EQ ( plus->mIndex, 6 );
	// Only terminals are found.
	EXPECT_EQ ( tables.FindSymbol ( "Sum" ), nullptr );
	EXPECT_EQ ( tables.FindSymbol ( "Error" ), nullptr );
	EXPECT_EQ ( tables.FindSymbol ( "missing" ), nullptr );
	// A null name is a legal question with the answer "not found".
	EXPECT_EQ ( tables.FindSymbol ( nullptr ), nullptr );
}

TEST ( TQCgt, ReadUnicodeStringKeepsLowBytesAndStopsAtTheEnd ) {
	// Four 16-bit units, low byte first: 0x0141, 'b', a zero terminator and 'c'. Only the low byte
	// is kept, so 0x0141 reads as 'A'.
	const uint8_t units [] = { 'A', 0x01, 'b', 0, 0, 0, 'c', 0 };
	TQByteStream stream;
	stream.SetBuffer ( units, sizeof ( units ));

	bool complete = true;
	EXPECT_EQ ( TQCgt::ReadUnicodeString ( stream, &complete ), "Ab" );
	EXPECT_TRUE ( complete );
	// Reading resumes behind the terminator. The bytes run out before another zero unit comes, so
	// the text so far is returned and complete turns false.
	EXPECT_EQ ( TQCgt::ReadUnicodeString ( stream, &complete ), "c" );
	EXPECT_FALSE ( complete );
}

TEST ( TQCgt, RefusesEveryTruncation ) {
	const std::string bytes = CgtTestWriter::Write ( SumGrammar ());
	// The bound leaves out the full size, so the cuts run from no bytes at all to just one byte
	// missing.
	for ( size_t size = 0; size < bytes.size (); ++size ) {
		TQCgt tables;
		EXPECT_FALSE ( LoadBytes ( tables, bytes.substr ( 0, size ))) << "cut at " << size << " of " << bytes.size ();
		EXPECT_FALSE ( tables.IsLoaded ());
	}
}

TEST ( TQCgt, RefusesBadCountsAndIndices ) {
	// breakIt edits the description before it is serialised, so Load meets the damage as a stored
	// value and not as missing bytes.
	struct Case { const char* name; std::function < void ( CgtTestGrammar& ) > breakIt; };
	const Case cases [] = {
		{ "fewer symbols counted than defined", [] ( CgtTestGrammar& g ) { g.countAdjust [ 0 ] = -1; }},
		{ "more LALR states counted than defined", [] ( CgtTestGrammar& g ) { g.countAdjust [ 4 ] = 1; }},
		{ "no tables at all", [] ( CgtTestGrammar& g ) { g = CgtTestGrammar (); }},
		{ "start symbol", [] ( CgtTestGrammar& g ) { g.startSymbol = 9; }},
		{ "initial DFA state", [] ( CgtTestGrammar& g ) { g.initialDfaState = 9; }},
		{ "initial LALR state", [] ( CgtTestGrammar& g ) { g.initialLalrState = 5; }},
		{ "symbol kind", [] ( CgtTestGrammar& g ) { g.symbols [ 2 ].kind = 8; }},
		{ "rule head", [] ( CgtTestGrammar& g ) { g.rules [ 1 ].head = 9; }},
		{ "rule symbol", [] ( CgtTestGrammar& g ) { g.rules [ 0 ].symbols [ 2 ] = 100; }},
		{ "DFA accept symbol", [] ( CgtTestGrammar& g ) { g.dfaStates [ 2 ].acceptSymbol = 9; }},
		{ "DFA edge character set", [] ( CgtTestGrammar& g ) { g.dfaStates [ 0 ].edges [ 4 ].charSet = 5; }},
		{ "DFA edge target", [] ( CgtTestGrammar& g ) { g.dfaStates [ 7 ].edges [ 0 ].target = 9; }},
		{ "shift target", [] ( CgtTestGrammar& g ) { g.lalrStates [ 3 ][ 0 ].target = 5; }},
		{ "goto target", [] ( CgtTestGrammar& g ) { g.lalrStates [ 0 ][ 1 ].target = 0xFFFF; }},
		{ "reduce rule", [] ( CgtTestGrammar& g ) { g.lalrStates [ 2 ][ 0 ].target = 2; }},
		{ "action symbol", [] ( CgtTestGrammar& g ) { g.lalrStates [ 1 ][ 1 ].symbol = 9; }},
	};
	for ( const Case& c : cases ) {
		// Built anew for each case, or the damage of one case would carry over and hide whether
		// the next one is caught by itself.
		CgtTestGrammar grammar = SumGrammar ();
		c.breakIt ( grammar );
		TQCgt tables;
		EXPECT_FALSE ( LoadBytes ( tables, CgtTestWriter::Write ( grammar ))) << c.name;
		EXPECT_FALSE ( tables.IsLoaded ()) << c.name;
	}
}

TEST ( TQCgt, RefusedLoadLeavesNoOldTables ) {
	TQCgt tables;
	ASSERT_TRUE ( LoadBytes ( tables, CgtTestWriter::Write ( SumGrammar ())));
	// The object already holds good tables here. If the failing load left them in place, the name
	// and the "+" symbol would still be found below.
	EXPECT_FALSE ( LoadBytes ( tables, "garbage" ));
	EXPECT_FALSE ( tables.IsLoaded ());
	EXPECT_EQ ( tables.GetName (), "" );
	EXPECT_EQ ( tables.FindSymbol ( "+" ), nullptr );
}

TEST ( TQCgt, LoadsFromAFileAndRefusesAMissingOne ) {
	ScratchDir scratch;
	const std::string path = scratch / "sums.cgt";
	ASSERT_TRUE ( ScratchDir::WriteFile ( path, CgtTestWriter::Write ( SumGrammar ())));

	TQCgt tables;
	EXPECT_TRUE ( tables.Load ( path.c_str ()));
	EXPECT_EQ ( tables.GetName (), "Sums" );

	// The same object was loaded from the real file just before, so the failed open has to clear
	// it as well.
	EXPECT_FALSE ( tables.Load (( scratch / "missing.cgt" ).c_str ()));
	EXPECT_FALSE ( tables.IsLoaded ());
	// The cast names the path overload outright, as Load also accepts a stream.
	EXPECT_FALSE ( tables.Load (( const char* )nullptr ));
}
