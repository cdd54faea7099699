// TQCgt: the tables of a compiled grammar (symbols, character sets, rules,
// tokenizer DFA and LALR states), loaded from a grammar table file. A table
// that does not hold together is refused whole, so the parser can index it
// without checks.
#pragma once

#include "foundation/STLString.h"
#include "foundation/TQLeanArray.h"
#include "foundation/TQStream.h"

#include <cstdint>

class TQCgtReader;

struct TQCgtSymbol {
	uint16_t	mIndex = 0;
	STLString	mName;
	uint16_t	mKind = 0;
};

struct TQCgtCharSet {
	STLString	mCharacters;
};

struct TQCgtRule {
	uint16_t					mHead = 0;
	TQLeanArray < uint16_t >	mSymbols;
};

struct TQDfaStateEdge {
	uint16_t	mCharSet = 0;
	uint16_t	mTarget = 0;
};

struct TQDfaState {
	uint16_t						mIndex = 0;
	bool							mAccepting = false;
	uint16_t						mAcceptSymbol = 0;
	TQLeanArray < TQDfaStateEdge >	mEdges;
};

struct TQLalrAction {
	uint16_t	mSymbol = 0;
	uint16_t	mAction = 0;
	uint16_t	mTarget = 0;
};

struct TQLalrState {
	uint16_t						mIndex = 0;
	TQLeanArray < TQLalrAction >	mActions;
};

class TQCgt {
public:
	// Symbol kinds.
	enum {
		NONTERMINAL		= 0,
		TERMINAL		= 1,
		WHITESPACE		= 2,
		END_OF_INPUT	= 3,
		COMMENT_START	= 4,
		COMMENT_END		= 5,
		COMMENT_LINE	= 6,
		ERROR			= 7,
	};

	// LALR actions.
	enum {
		SHIFT	= 1,
		REDUCE	= 2,
		GOTO	= 3,
		ACCEPT	= 4,
	};

	void				Clear				();
	// The first terminal of that name; null if none.
	const TQCgtSymbol*	FindSymbol			( const char* name ) const;
	bool				IsLoaded			() const { return this->mDfaStates.Size () > 0; }
	// Reads a table file; false, with a message on stderr and the tables left
	// empty, when the file is missing or malformed.
	bool				Load				( const char* path );
	bool				Load				( TQStream& stream );
	// A zero-terminated UTF-16 string of which only the low byte of each unit is kept.
	// Stops early at the end of the stream, clearing complete when given.
	static STLString	ReadUnicodeString	( TQStream& stream, bool* complete = nullptr );

	const STLString&	GetAbout			() const { return this->mAbout; }
	const STLString&	GetAuthor			() const { return this->mAuthor; }
	const STLString&	GetName				() const { return this->mName; }
	const STLString&	GetVersion			() const { return this->mVersion; }

private:
	friend class TQLalrParser;

	STLString						mHeader;
	STLString						mName;
	STLString						mVersion;
	STLString						mAuthor;
	STLString						mAbout;
	// Read but not used: the tokenizer always compares bytes exactly.
	bool							mCaseSensitive = false;
	uint16_t						mStartSymbol = 0;
	uint16_t						mInitialDfaState = 0;
	uint16_t						mInitialLalrState = 0;
	TQLeanArray < TQCgtSymbol >		mSymbols;
	TQLeanArray < TQCgtCharSet >	mCharSets;
	TQLeanArray < TQCgtRule >		mRules;
	TQLeanArray < TQDfaState >		mDfaStates;
	TQLeanArray < TQLalrState >		mLalrStates;

	bool				Load				( TQStream& stream, const char* source );
	// Each returns null on success, else what is wrong with the table.
	const char*			LoadRecord			( TQCgtReader& reader );
	const char*			Validate			() const;
};
