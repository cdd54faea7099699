// TQLalrParser: parses text against a loaded grammar: the tables' DFA cuts
// the input into tokens (longest match) and their LALR(1) states build a
// syntax tree, with optional error recovery on a terminal of the grammar.
#pragma once

#include "foundation/TQCgt.h"
#include "foundation/TQDfaToken.h"
#include "foundation/TQLexStream.h"
#include "foundation/TQSyntaxNode.h"

#include <unordered_map>
#include <vector>

class TQLalrParser {
public:
	// Binds the tables, which must outlive the parser; with the name of one of
	// their terminals, errors are recovered through that symbol.
	void				Init				( const TQCgt& tables, const char* errorSymbolName = nullptr );
	// Parses from the stream's cursor. The root is the caller's to delete; null
	// on an unknown token, a syntax error that cannot be recovered, a comment
	// left open at the end of the input, or tables that are not loaded.
	TQSyntaxNode*		Parse				( TQStream& stream );

private:
	enum ParseResult {
		PARSE_FAILED	= 0,
		PARSE_SHIFTED	= TQCgt::SHIFT,
		PARSE_REDUCED	= TQCgt::REDUCE,
		PARSE_WENT_TO	= TQCgt::GOTO,
		PARSE_ACCEPTED	= TQCgt::ACCEPT,
	};

	uint16_t					mState = 0;
	const TQCgt*				mTables = nullptr;
	// The back is the top.
	std::vector < TQDfaToken >	mStack;
	bool						mErrorRecovery = false;
	uint16_t					mErrorSymbol = 0;
	// The input of the parse under way.
	TQLexStream*				mInput = nullptr;
	// Tokenizer: each DFA state and input position (state in the high half)
	// from which a scan met no accepting state, with where that scan stopped;
	// and the ones the scan under way passed since its last accepting state.
	std::unordered_map < uint64_t, uint32_t >	mDeadEnds;
	std::vector < uint64_t >	mTrail;
	// Stack height when the end of input last had to become an error token; a
	// recovery that gets no lower than that at the end of input cannot succeed.
	size_t						mEndRecoveryHeight = 0;

	// The reductions and recovery steps taken since the lookahead last changed.
	// With the lookahead fixed, each step follows from the stack alone, so a
	// run that repeats itself or keeps growing would never end (see Stalled).
	struct ReductionRun {
		uint16_t	mSymbol = 0;
		size_t		mLowest = 0;
		// A stack to compare later ones against: its size and state.
		size_t		mMarkSize = 0;
		uint16_t	mMarkState = 0;
		uint32_t	mStepsSinceMark = 0;
		uint32_t	mMarkSpan = 1;
	};
	ReductionRun				mRun;

	const TQLalrAction*	FindAction			( uint16_t state, uint16_t symbol ) const;
	ParseResult			ParseToken			( TQDfaToken& token );
	ParseResult			Recover				( TQDfaToken& token );
	ParseResult			Reduce				( const TQDfaToken& lookahead, uint16_t ruleIndex );
	void				ReadToken			( TQDfaToken& token );
	void				SetSymbol			( TQDfaToken& token, uint16_t symbol ) const;
	void				SkipLine			();
	void				StartRun			( uint16_t lookahead );
	bool				Stalled				( uint16_t lookahead );
};
