// Writes grammar table files for tests from a plain description of the
// tables, so each test can build the small grammar it needs (or break one).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// An entry's place in its vector is its index in the file, and the tables refer to each other by
// these indexes. Nothing checks them, so a test can describe a broken grammar as easily as a sound
// one.
struct CgtTestGrammar {
	struct Symbol { std::string name; uint16_t kind; };
	struct Rule { uint16_t head; std::vector < uint16_t > symbols; };
	// charSet is an index into charSets and target one into dfaStates.
	struct Edge { uint16_t charSet; uint16_t target; };
	// acceptSymbol is written even when accepting is false; the grammars below then use 0.
	struct DfaState { bool accepting; uint16_t acceptSymbol; std::vector < Edge > edges; };
	// What target means depends on action: the next state for a shift or goto, a rule for a
	// reduce. Accept has no use for it and gets 0 below.
	struct Action { uint16_t symbol; uint16_t action; uint16_t target; };

	std::string							name = "Test Grammar";
	uint16_t							startSymbol = 0;
	uint16_t							initialDfaState = 0;
	uint16_t							initialLalrState = 0;
	std::vector < Symbol >				symbols;
	std::vector < std::string >			charSets;
	std::vector < Rule >				rules;
	std::vector < DfaState >			dfaStates;
	std::vector < std::vector < Action >>	lalrStates;
	// Added to the true table sizes in the count record, to write bad counts.
	int									countAdjust [ 5 ] = { 0, 0, 0, 0, 0 };
};

// Each record is the letter M, a 16-bit entry count and the entries, each led by a byte for its
// type. The counts passed to Begin are worked out by hand, so adding or dropping an Entry call
// means changing the count as well.
class CgtTestWriter {
public:
	// The file's bytes; recordEnds (if given) receives the offset after the
	// header and after each record.
	static std::string Write ( const CgtTestGrammar& grammar, std::vector < size_t >* recordEnds = nullptr ) {
		CgtTestWriter writer;
		writer.String ( "Test Grammar Tables/v1.0" );
		writer.End ( recordEnds );

		// The count includes the record kind that Begin writes: kind, four strings, a flag and an
		// integer make 7.
		writer.Begin ( 'P', 7 );
		writer.EntryString ( grammar.name );
		writer.EntryString ( "1.0" );
		writer.EntryString ( "tests" );
		writer.EntryString ( "" );
		writer.EntryBool ( true );
		writer.EntryInteger ( grammar.startSymbol );
		writer.End ( recordEnds );

		writer.Begin ( 'T', 6 );
		// The adjustment changes only the stated size, not the records that follow. With two rules
		// and countAdjust [ 2 ] at 1, the file claims three but holds two. The cast wraps, so -1
		// on an empty table is written as 65535.
		writer.EntryInteger (( uint16_t )( grammar.symbols.size () + grammar.countAdjust [ 0 ]));
		writer.EntryInteger (( uint16_t )( grammar.charSets.size () + grammar.countAdjust [ 1 ]));
		writer.EntryInteger (( uint16_t )( grammar.rules.size () + grammar.countAdjust [ 2 ]));
		writer.EntryInteger (( uint16_t )( grammar.dfaStates.size () + grammar.countAdjust [ 3 ]));
		writer.EntryInteger (( uint16_t )( grammar.lalrStates.size () + grammar.countAdjust [ 4 ]));
		writer.End ( recordEnds );

		writer.Begin ( 'I', 3 );
		writer.EntryInteger ( grammar.initialDfaState );
		writer.EntryInteger ( grammar.initialLalrState );
		writer.End ( recordEnds );

		for ( size_t i = 0; i < grammar.symbols.size (); ++i ) {
			writer.Begin ( 'S', 4 );
			writer.EntryInteger (( uint16_t )i );
			writer.EntryString ( grammar.symbols [ i ].name );
			writer.EntryInteger ( grammar.symbols [ i ].kind );
			writer.End ( recordEnds );
		}
		for ( size_t i = 0; i < grammar.charSets.size (); ++i ) {
			writer.Begin ( 'C', 3 );
			writer.EntryInteger (( uint16_t )i );
			writer.EntryString ( grammar.charSets [ i ]);
			writer.End ( recordEnds );
		}
		for ( size_t i = 0; i < grammar.rules.size (); ++i ) {
			const CgtTestGrammar::Rule& rule = grammar.rules [ i ];
			// Four fixed entries are the kind, index, head and an empty one. A rule with three
			// symbols therefore has 7.
			writer.Begin ( 'R', ( uint16_t )( 4 + rule.symbols.size ()));
			writer.EntryInteger (( uint16_t )i );
			writer.EntryInteger ( rule.head );
			writer.EntryEmpty ();
			for ( uint16_t symbol : rule.symbols ) {
				writer.EntryInteger ( symbol );
			}
			writer.End ( recordEnds );
		}
		for ( size_t i = 0; i < grammar.dfaStates.size (); ++i ) {
			const CgtTestGrammar::DfaState& state = grammar.dfaStates [ i ];
			// Five fixed entries, then three for each edge: a state with five edges has 20.
			writer.Begin ( 'D', ( uint16_t )( 5 + 3 * state.edges.size ()));
			writer.EntryInteger (( uint16_t )i );
			writer.EntryBool ( state.accepting );
			writer.EntryInteger ( state.acceptSymbol );
			writer.EntryEmpty ();
			for ( const CgtTestGrammar::Edge& edge : state.edges ) {
				writer.EntryInteger ( edge.charSet );
				writer.EntryInteger ( edge.target );
				writer.EntryEmpty ();
			}
			writer.End ( recordEnds );
		}
		for ( size_t i = 0; i < grammar.lalrStates.size (); ++i ) {
			const std::vector < CgtTestGrammar::Action >& actions = grammar.lalrStates [ i ];
			// Three fixed entries, then four for each action: a state with two actions has 11.
			writer.Begin ( 'L', ( uint16_t )( 3 + 4 * actions.size ()));
			writer.EntryInteger (( uint16_t )i );
			writer.EntryEmpty ();
			for ( const CgtTestGrammar::Action& action : actions ) {
				writer.EntryInteger ( action.symbol );
				writer.EntryInteger ( action.action );
				writer.EntryInteger ( action.target );
				writer.EntryEmpty ();
			}
			writer.End ( recordEnds );
		}
		return writer.mBytes;
	}

private:
	std::string		mBytes;

	void Begin ( char kind, uint16_t entries ) {
		this->mBytes.push_back ( 'M' );
		this->Integer ( entries );
		this->mBytes.push_back ( 'b' );
		this->mBytes.push_back ( kind );
	}

	void End ( std::vector < size_t >* recordEnds ) {
		// Writes nothing to the file, as a record has no end mark. Offsets are appended, so pass
		// an empty vector to get those of one file only.
		if ( recordEnds ) recordEnds->push_back ( this->mBytes.size ());
	}

	void EntryBool ( bool value ) { this->mBytes.push_back ( 'B' ); this->mBytes.push_back ( value ? 1 : 0 ); }
	void EntryEmpty () { this->mBytes.push_back ( 'E' ); }
	void EntryInteger ( uint16_t value ) { this->mBytes.push_back ( 'I' ); this->Integer ( value ); }
	void EntryString ( const std::string& text ) { this->mBytes.push_back ( 'S' ); this->String ( text ); }

	void Integer ( uint16_t value ) {
		// Low byte first, whatever the machine's own byte order: 0x1234 is written as 34 12.
		this->mBytes.push_back (( char )( value & 0xFF ));
		this->mBytes.push_back (( char )( value >> 8 ));
	}

	void String ( const std::string& text ) {
		// Each char becomes a 16-bit unit with a zero high byte, and a zero unit ends the text, so
		// "EOF" takes 8 bytes. This suits ASCII; the bytes of a UTF-8 sequence would come out as
		// separate characters.
		for ( char c : text ) {
			this->mBytes.push_back ( c );
			this->mBytes.push_back ( 0 );
		}
		this->Integer ( 0 );
	}
};

// Integer sums: Sum ::= Sum '+' Integer | Integer, with whitespace, line
// comments ("//") and block comments ("/*" ... "*/").
inline CgtTestGrammar SumGrammar () {
	// The names double as indexes into grammar.symbols, so both lists must keep the same order.
	enum { END, ERROR, SPACE, LINE_COMMENT, COMMENT_START, COMMENT_END, PLUS, INTEGER, SUM };
	enum { SHIFT = 1, REDUCE = 2, GOTO = 3, ACCEPT = 4 };
	CgtTestGrammar grammar;
	grammar.name = "Sums";
	grammar.startSymbol = SUM;
	grammar.symbols = {
		{ "EOF", 3 }, { "Error", 7 }, { "Whitespace", 2 }, { "Comment Line", 6 },
		{ "Comment Start", 4 }, { "Comment End", 5 }, { "+", 1 }, { "Integer", 1 }, { "Sum", 0 },
	};
	grammar.charSets = { "0123456789", "+", " \t\r\n", "/", "*" };
	grammar.rules = {
		{ SUM, { SUM, PLUS, INTEGER }},
		{ SUM, { INTEGER }},
	};
	// State 0 is the start. A slash leads to state 4, where a second slash accepts a line comment
	// in 5 and a star accepts a comment start in 6. A star leads to 7, and a slash after it
	// accepts the comment end in 8. States 4 and 7 do not accept, so a lone slash or star is no
	// token.
	grammar.dfaStates = {
		{ false, 0, {{ 0, 1 }, { 1, 2 }, { 2, 3 }, { 3, 4 }, { 4, 7 }}},
		{ true, INTEGER, {{ 0, 1 }}},
		{ true, PLUS, {}},
		{ true, SPACE, {{ 2, 3 }}},
		{ false, 0, {{ 3, 5 }, { 4, 6 }}},
		{ true, LINE_COMMENT, {}},
		{ true, COMMENT_START, {}},
		{ false, 0, {{ 3, 8 }}},
		{ true, COMMENT_END, {}},
	};
	// For 1+2: state 0 shifts 1 to state 2, reduces it by rule 1 and goes to 1. The plus leads to
	// 3 and the 2 to 4, where rule 0 takes three symbols off, back to 0 and on to 1. There the end
	// of input accepts.
	grammar.lalrStates = {
		{{ INTEGER, SHIFT, 2 }, { SUM, GOTO, 1 }},
		{{ END, ACCEPT, 0 }, { PLUS, SHIFT, 3 }},
		{{ END, REDUCE, 1 }, { PLUS, REDUCE, 1 }},
		{{ INTEGER, SHIFT, 4 }},
		{{ END, REDUCE, 0 }, { PLUS, REDUCE, 0 }},
	};
	return grammar;
}

// Lists of items: List ::= List Item | (empty); Item ::= Integer Mark ';' |
// error ';'; Mark ::= '!' | (empty). "error" is a terminal for recovery.
inline CgtTestGrammar ListGrammar () {
	enum { END, ERROR, SPACE, SEMICOLON, INTEGER, RECOVERY, BANG, LIST, ITEM, MARK };
	enum { SHIFT = 1, REDUCE = 2, GOTO = 3, ACCEPT = 4 };
	CgtTestGrammar grammar;
	grammar.name = "Lists";
	grammar.startSymbol = LIST;
	grammar.symbols = {
		{ "EOF", 3 }, { "Error", 7 }, { "Whitespace", 2 }, { ";", 1 }, { "Integer", 1 },
		{ "error", 1 }, { "!", 1 }, { "List", 0 }, { "Item", 0 }, { "Mark", 0 },
	};
	grammar.charSets = { "0123456789", ";", " \t\r\n", "!" };
	// Rules 1 and 5 have no symbols. Reducing by them takes nothing off the stack, which readers
	// of these tables must handle.
	grammar.rules = {
		{ LIST, { LIST, ITEM }},
		{ LIST, {}},
		{ ITEM, { INTEGER, MARK, SEMICOLON }},
		{ ITEM, { RECOVERY, SEMICOLON }},
		{ MARK, { BANG }},
		{ MARK, {}},
	};
	// No state accepts RECOVERY, so scanning never yields that symbol; it can only be supplied
	// during error recovery.
	grammar.dfaStates = {
		{ false, 0, {{ 0, 1 }, { 1, 2 }, { 2, 3 }, { 3, 4 }}},
		{ true, INTEGER, {{ 0, 1 }}},
		{ true, SEMICOLON, {}},
		{ true, SPACE, {{ 2, 3 }}},
		{ true, BANG, {}},
	};
	// For "1;": state 0 first reduces the empty List by rule 1 and goes to 1. The integer leads to
	// 2, where the semicolon calls for the empty Mark of rule 5 and state 6. Shifting the
	// semicolon reaches 8, rule 2 makes an Item in state 4, and rule 0 returns to state 1, which
	// accepts at the end. Only state 1 shifts RECOVERY; states 3 and 7 then finish the broken item
	// at its semicolon.
	grammar.lalrStates = {
		{{ END, REDUCE, 1 }, { INTEGER, REDUCE, 1 }, { RECOVERY, REDUCE, 1 }, { LIST, GOTO, 1 }},
		{{ END, ACCEPT, 0 }, { INTEGER, SHIFT, 2 }, { RECOVERY, SHIFT, 3 }, { ITEM, GOTO, 4 }},
		{{ BANG, SHIFT, 5 }, { SEMICOLON, REDUCE, 5 }, { MARK, GOTO, 6 }},
		{{ SEMICOLON, SHIFT, 7 }},
		{{ END, REDUCE, 0 }, { INTEGER, REDUCE, 0 }, { RECOVERY, REDUCE, 0 }},
		{{ SEMICOLON, REDUCE, 4 }},
		{{ SEMICOLON, SHIFT, 8 }},
		{{ END, REDUCE, 3 }, { INTEGER, REDUCE, 3 }, { RECOVERY, REDUCE, 3 }},
		{{ END, REDUCE, 2 }, { INTEGER, REDUCE, 2 }, { RECOVERY, REDUCE, 2 }},
	};
	return grammar;
}
