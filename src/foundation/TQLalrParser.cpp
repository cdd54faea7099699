// TQLalrParser: the tokenizer and the shift-reduce loop. The tables were
// checked when they were loaded, so states, rules and symbols are indexed
// directly; only the stack, which depends on the input, is checked here.
#include "foundation/TQLalrParser.h"

#include <cstdint>
#include <cstring>

//----------------------------------------------------------------//
const TQLalrAction* TQLalrParser::FindAction ( uint16_t state, uint16_t symbol ) const {

	for ( const TQLalrAction& action : this->mTables->mLalrStates [ state ].mActions ) {
		if ( action.mSymbol == symbol && action.mAction >= TQCgt::SHIFT && action.mAction <= TQCgt::ACCEPT ) {
			return &action;
		}
	}
	return nullptr;
}

//----------------------------------------------------------------//
void TQLalrParser::Init ( const TQCgt& tables, const char* errorSymbolName ) {

	this->mTables = &tables;
	this->mErrorRecovery = false;
	this->mErrorSymbol = 0;

	const TQCgtSymbol* errorSymbol = tables.FindSymbol ( errorSymbolName );
	if ( errorSymbol ) {
		this->mErrorRecovery = true;
		this->mErrorSymbol = errorSymbol->mIndex;
	}
}

//----------------------------------------------------------------//
TQSyntaxNode* TQLalrParser::Parse ( TQStream& stream ) {

	if ( !this->mTables || !this->mTables->IsLoaded ()) return nullptr;
	const TQCgt& tables = *this->mTables;

	TQLexStream input;
	input.SetStream ( &stream );
	this->mInput = &input;
	this->mStack.clear ();
	this->mDeadEnds.clear ();
	this->mEndRecoveryHeight = SIZE_MAX;

	TQDfaToken start;
	this->SetSymbol ( start, tables.mStartSymbol );
	start.mLalrState = tables.mInitialLalrState;
	this->mStack.push_back ( std::move ( start ));
	this->mState = tables.mInitialLalrState;

	TQSyntaxNode* root = nullptr;
	TQDfaToken token;
	this->ReadToken ( token );
	this->StartRun ( token.mSymbol );

	for ( bool parsing = true; parsing; ) {
		switch ( token.mKind ) {

			case TQCgt::WHITESPACE:
				this->ReadToken ( token );
				break;

			case TQCgt::COMMENT_LINE:
				this->SkipLine ();
				this->ReadToken ( token );
				break;

			case TQCgt::COMMENT_START:
				// Comments do not nest: the first comment end closes. A comment
				// still open at the end of the input ends the parse.
				do {
					this->ReadToken ( token );
				} while ( token.mKind != TQCgt::COMMENT_END && token.mKind != TQCgt::END_OF_INPUT );
				if ( token.mKind == TQCgt::END_OF_INPUT ) {
					parsing = false;
					break;
				}
				this->ReadToken ( token );
				break;

			case TQCgt::ERROR:
				parsing = false;
				break;

			default:
				// Terminals, the end of input, and a comment end outside a comment,
				// which the grammar may or may not allow.
				switch ( this->ParseToken ( token )) {
					case PARSE_SHIFTED:
					case PARSE_WENT_TO:
						this->ReadToken ( token );
						this->StartRun ( token.mSymbol );
						break;
					case PARSE_REDUCED:
						// Broken tables can reduce forever; the tree so far is dropped.
						if ( this->Stalled ( token.mSymbol )) parsing = false;
						break;
					case PARSE_ACCEPTED:
						root = this->mStack.empty () ? nullptr : this->mStack.back ().mNode.release ();
						parsing = false;
						break;
					case PARSE_FAILED:
						parsing = false;
						break;
				}
				break;
		}
	}

	this->mStack.clear ();
	this->mDeadEnds.clear ();
	this->mInput = nullptr;
	return root;
}

//----------------------------------------------------------------//
TQLalrParser::ParseResult TQLalrParser::ParseToken ( TQDfaToken& token ) {

	const TQLalrAction* action = this->FindAction ( this->mState, token.mSymbol );
	if ( !action ) {
		return this->mErrorRecovery ? this->Recover ( token ) : PARSE_FAILED;
	}

	// The end of the input takes up no input: pushed, it would be read again
	// after itself without end, the stack growing each time. Only reductions
	// and accept may follow it.
	if ( token.mKind == TQCgt::END_OF_INPUT && ( action->mAction == TQCgt::SHIFT || action->mAction == TQCgt::GOTO )) {
		return PARSE_FAILED;
	}

	switch ( action->mAction ) {

		case TQCgt::SHIFT:
			token.mNode.reset ( new TQSyntaxNode ( token.mSymbol, token.mLine, token.mName, token.mText ));
			token.mLalrState = this->mState;
			this->mStack.push_back ( std::move ( token ));
			this->mState = action->mTarget;
			return PARSE_SHIFTED;

		case TQCgt::REDUCE:
			return this->Reduce ( token, action->mTarget );

		case TQCgt::GOTO:
			token.mLalrState = this->mState;
			this->mStack.push_back ( std::move ( token ));
			this->mState = action->mTarget;
			return PARSE_WENT_TO;

		default:
			return PARSE_ACCEPTED;
	}
}

//----------------------------------------------------------------//
void TQLalrParser::ReadToken ( TQDfaToken& token ) {

	const TQCgt& tables = *this->mTables;
	TQLexStream& input = *this->mInput;

	token.mNode.reset ();
	token.mLalrState = 0;

	uint32_t start = input.GetCursor ();
	uint8_t byte = 0;
	if ( input.ReadBytes ( &byte, 1 ) != 1 ) {
		token.mSymbol = 0;
		token.mName = "EOF";
		token.mKind = TQCgt::END_OF_INPUT;
		token.mText = "EOF";
		token.mLine = input.GetLineNumber ();
		return;
	}
	input.Seek ( start, SEEK_SET );

	// Longest match: walk the DFA, remembering the last accepting state passed.
	// The states met after it lead nowhere; they are remembered as dead ends,
	// so the scans of the tokens after this one stop where they meet them
	// instead of reading the same bytes again (a run of short tokens, each
	// a prefix of a longer one that never completes, would otherwise cost time
	// quadratic in the run's length).
	uint16_t state = tables.mInitialDfaState;
	const TQDfaState* accepted = nullptr;
	uint32_t acceptedLength = 0;
	uint32_t length = 0;
	uint32_t scanned = 0;
	this->mTrail.clear ();
	for (;;) {
		const TQDfaState& current = tables.mDfaStates [ state ];
		if ( current.mAccepting ) {
			accepted = &current;
			acceptedLength = length;
			this->mTrail.clear ();
		}
		else {
			uint64_t visit = (( uint64_t )state << 32 ) | ( start + length );
			std::unordered_map < uint64_t, uint32_t >::const_iterator deadEnd = this->mDeadEnds.find ( visit );
			if ( deadEnd != this->mDeadEnds.end ()) {
				scanned = deadEnd->second - start;
				break;
			}
			this->mTrail.push_back ( visit );
		}
		if ( !current.mEdges.Size ()) break;

		byte = 0;
		bool haveByte = input.ReadBytes ( &byte, 1 ) == 1;
		if ( haveByte ) ++scanned;

		const TQDfaStateEdge* next = nullptr;
		if ( haveByte ) {
			for ( const TQDfaStateEdge& edge : current.mEdges ) {
				const STLString& characters = tables.mCharSets [ edge.mCharSet ].mCharacters;
				if ( memchr ( characters.data (), byte, characters.size ())) {
					next = &edge;
					break;
				}
			}
		}
		if ( !next ) break;
		state = next->mTarget;
		++length;
	}
	for ( uint64_t visit : this->mTrail ) {
		this->mDeadEnds [ visit ] = start + scanned;
	}

	// An accepting initial state would match nothing and never move on.
	if ( accepted && acceptedLength > 0 ) {
		this->SetSymbol ( token, accepted->mAcceptSymbol );
		length = acceptedLength;
	}
	else if ( this->mErrorRecovery ) {
		this->SetSymbol ( token, this->mErrorSymbol );
		length = scanned ? scanned : 1;
	}
	else {
		token.mSymbol = 0;
		token.mName.clear ();
		token.mKind = TQCgt::ERROR;
		length = 1;
	}

	input.Seek ( start, SEEK_SET );
	token.mLine = input.GetLineNumber ();
	token.mText = input.ReadString ( length );
}

//----------------------------------------------------------------//
TQLalrParser::ParseResult TQLalrParser::Recover ( TQDfaToken& token ) {

	if ( token.mSymbol != this->mErrorSymbol ) {
		// At the end of the input nothing more can be skipped: each further try
		// must start from lower in the stack, or recovery would go round forever.
		if ( token.mKind == TQCgt::END_OF_INPUT ) {
			if ( this->mStack.size () >= this->mEndRecoveryHeight ) return PARSE_FAILED;
			this->mEndRecoveryHeight = this->mStack.size ();
		}
		int32_t line = token.mLine;
		this->SetSymbol ( token, this->mErrorSymbol );
		token.mText = "error";
		token.mLine = line;
		return PARSE_REDUCED;
	}

	// The error token has no action here: unwind to a state that takes it.
	while ( this->mStack.size () >= 2 ) {
		this->mState = this->mStack.back ().mLalrState;
		this->mStack.pop_back ();
		if ( this->FindAction ( this->mState, this->mErrorSymbol )) {
			return PARSE_REDUCED;
		}
	}
	return PARSE_FAILED;
}

//----------------------------------------------------------------//
TQLalrParser::ParseResult TQLalrParser::Reduce ( const TQDfaToken& lookahead, uint16_t ruleIndex ) {

	const TQCgtRule& rule = this->mTables->mRules [ ruleIndex ];
	uint32_t size = rule.mSymbols.Size ();

	TQDfaToken head;
	this->SetSymbol ( head, rule.mHead );
	head.mNode.reset ( new TQSyntaxNode ( ruleIndex, lookahead.mLine, head.mName, STLString ()));
	TQSyntaxNode& node = *head.mNode;

	uint16_t returnState;
	if ( size > 0 ) {
		// Tables that pop more than the input pushed, or pop the stack's bottom,
		// cannot build a tree.
		if ( this->mStack.size () < size ) return PARSE_FAILED;
		node.mChildren.Init ( size );
		returnState = this->mState;
		for ( uint32_t i = size; i-- > 0; ) {
			TQDfaToken& top = this->mStack.back ();
			if ( !top.mNode ) return PARSE_FAILED;
			node.mChildren [ i ] = top.mNode.release ();
			returnState = top.mLalrState;
			this->mStack.pop_back ();
		}
		node.mLine = node.mChildren [ 0 ]->mLine;
	}
	else {
		// An empty rule keeps the lookahead as a leaf so the node is not mistaken
		// for a terminal. Nothing is popped, so the goto leaves the current state.
		node.mChildren.Init ( 1 );
		node.mChildren [ 0 ] = new TQSyntaxNode ( 0, lookahead.mLine, lookahead.mName, lookahead.mText );
		returnState = this->mState;
	}
	head.mLine = node.mLine;

	// The head's goto from the uncovered state; tables that give anything else are broken.
	this->mState = returnState;
	const TQLalrAction* action = this->FindAction ( this->mState, head.mSymbol );
	if ( !action || action->mAction != TQCgt::GOTO ) return PARSE_FAILED;
	head.mLalrState = this->mState;
	this->mStack.push_back ( std::move ( head ));
	this->mState = action->mTarget;
	return PARSE_REDUCED;
}

//----------------------------------------------------------------//
void TQLalrParser::StartRun ( uint16_t lookahead ) {

	this->mRun = ReductionRun ();
	this->mRun.mSymbol = lookahead;
	this->mRun.mLowest = this->mStack.size ();
	this->mRun.mMarkSize = this->mStack.size ();
	this->mRun.mMarkState = this->mState;
}

//----------------------------------------------------------------//
bool TQLalrParser::Stalled ( uint16_t lookahead ) {

	// Recovery turned the lookahead into the error symbol: a new run.
	if ( lookahead != this->mRun.mSymbol ) {
		this->StartRun ( lookahead );
		return false;
	}
	ReductionRun& run = this->mRun;
	size_t size = this->mStack.size ();

	// Each step pushes at most one entry. If the stack stood at the same state
	// twice, the second time no lower than the first and with nothing under the
	// first touched in between, the steps between would repeat forever. Tables
	// that end every run thus never rise as many entries above the run's lowest
	// stack as they have states; empty rules that lead back to their own state
	// would otherwise fill memory.
	if ( size < run.mLowest ) run.mLowest = size;
	if ( size - run.mLowest >= this->mTables->mLalrStates.Size ()) return true;

	// A stack that never went below the mark's size keeps every entry under the
	// mark's top, and the top entry's return state is the one left by the entry
	// beneath it: the same size and state is the same stack, a cycle. The mark
	// moves down when the stack drops below it, and forward after spans that
	// double, so every cycle is met again within one of them. Valid tables
	// may take many reductions between shifts, so their number is not limited.
	if ( size >= run.mMarkSize ) {
		if ( size == run.mMarkSize && this->mState == run.mMarkState ) return true;
		if ( ++run.mStepsSinceMark < run.mMarkSpan ) return false;
		run.mMarkSpan *= 2;
	}
	run.mMarkSize = size;
	run.mMarkState = this->mState;
	run.mStepsSinceMark = 0;
	return false;
}

//----------------------------------------------------------------//
void TQLalrParser::SetSymbol ( TQDfaToken& token, uint16_t symbol ) const {

	const TQCgtSymbol& entry = this->mTables->mSymbols [ symbol ];
	token.mSymbol = entry.mIndex;
	token.mName = entry.mName;
	token.mKind = entry.mKind;
	token.mText.clear ();
}

//----------------------------------------------------------------//
void TQLalrParser::SkipLine () {

	uint8_t byte;
	while ( this->mInput->ReadBytes ( &byte, 1 ) == 1 && byte != '\n' ) {
	}
}
