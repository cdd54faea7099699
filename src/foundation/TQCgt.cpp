// TQCgt: loading and checking grammar table files. All numbers in the file
// are 16-bit little-endian; strings are zero-terminated UTF-16. After the
// header string come records ('M', entry count, entries), each entry a type
// byte and its data. Entries are read by position.
#include "foundation/TQCgt.h"

#include "foundation/TQFileStream.h"
#include "foundation/TQLog.h"

#include <new>
#include <vector>

// Reads the file's entries, remembering the first short read so a truncated
// file is refused instead of filling the tables with defaults.
class TQCgtReader {
public:
	// The stream is held by reference, so it must outlive the reader.
	explicit TQCgtReader ( TQStream& stream ) : mStream ( stream ) {}

	enum Table {
		SYMBOLS,
		CHAR_SETS,
		RULES,
		DFA_STATES,
		LALR_STATES,
		TABLE_COUNT,
	};

	// Every entry a table count announces must be defined by a record.
	bool AllDefined () const {
		// A table with no announced entries passes. A file without a table count record therefore
		// gets through here and is stopped by Validate, which wants symbols and states.
		for ( const std::vector < bool >& table : this->mDefined ) {
			for ( bool defined : table ) {
				if ( !defined ) return false;
			}
		}
		return true;
	}

	// The index is not checked here. LoadRecord must first compare it with the table's size, which
	// is also the size Expect gave the marks.
	void Define ( Table table, uint16_t index ) {
		this->mDefined [ table ][ index ] = true;
	}

	// Starts the marks afresh, so entries defined before a repeated table count record must be
	// defined again.
	void Expect ( Table table, uint32_t count ) {
		this->mDefined [ table ].assign ( count, false );
	}

	bool IsTruncated () const { return this->mTruncated; }

	// A short read gives 0 and sets a flag that stays set. LoadRecord can thus read a record
	// straight through, and Load asks about truncation once afterwards.
	uint8_t ReadByte () {
		uint8_t byte = 0;
		if ( this->mStream.ReadBytes ( &byte, 1 ) != 1 ) {
			this->mTruncated = true;
		}
		return byte;
	}

	uint16_t ReadInteger () {
		uint8_t bytes [ 2 ] = { 0, 0 };
		if ( this->mStream.ReadBytes ( bytes, 2 ) != 2 ) {
			this->mTruncated = true;
		}
		// Low byte first, whatever the host's order: bytes 34 12 give 0x1234.
		return ( uint16_t )( bytes [ 0 ] | ( bytes [ 1 ] << 8 ));
	}

	STLString ReadString () {
		bool complete = true;
		STLString text = TQCgt::ReadUnicodeString ( this->mStream, &complete );
		if ( !complete ) {
			this->mTruncated = true;
		}
		return text;
	}

	// Entries: the type byte is skipped, then the data is read as the position expects.
	bool		EntryBool		() { this->ReadByte (); return this->ReadByte () != 0; }
	uint8_t		EntryByte		() { this->ReadByte (); return this->ReadByte (); }
	void		EntryEmpty		() { this->ReadByte (); }
	uint16_t	EntryInteger	() { this->ReadByte (); return this->ReadInteger (); }
	STLString	EntryString		() { this->ReadByte (); return this->ReadString (); }

private:
	TQStream&				mStream;
	bool					mTruncated = false;
	// One mark per table entry, set by Define when a record for that entry arrives; AllDefined
	// looks for those still false.
	std::vector < bool >	mDefined [ TABLE_COUNT ];
};

//----------------------------------------------------------------//
void TQCgt::Clear () {

	this->mHeader.clear ();
	this->mName.clear ();
	this->mVersion.clear ();
	this->mAuthor.clear ();
	this->mAbout.clear ();
	this->mCaseSensitive = false;
	this->mStartSymbol = 0;
	this->mInitialDfaState = 0;
	this->mInitialLalrState = 0;
	this->mSymbols.Clear ();
	this->mCharSets.Clear ();
	this->mRules.Clear ();
	this->mDfaStates.Clear ();
	this->mLalrStates.Clear ();
}

//----------------------------------------------------------------//
const TQCgtSymbol* TQCgt::FindSymbol ( const char* name ) const {

	if ( !name ) return nullptr;
	// A linear scan with an exact, case-sensitive comparison. Symbols of other kinds are passed
	// over even when their name matches. The result points into mSymbols, so it must not be kept
	// across Clear or another Load.
	for ( const TQCgtSymbol& symbol : this->mSymbols ) {
		if ( symbol.mKind == TERMINAL && symbol.mName == name ) {
			return &symbol;
		}
	}
	return nullptr;
}

//----------------------------------------------------------------//
bool TQCgt::Load ( const char* path ) {

	TQFileStream file;
	if ( !file.OpenWhole ( path )) {
		// The stream overload clears the tables itself, but it is not reached when opening fails.
		// Without this call, an earlier grammar would stay loaded after a failed Load.
		this->Clear ();
		TQLog::PrintFile ( stderr, "grammar table %s: cannot open the file\n", path ? path : "(none)" );
		return false;
	}
	return this->Load ( file, path );
}

//----------------------------------------------------------------//
bool TQCgt::Load ( TQStream& stream ) {

	return this->Load ( stream, "stream" );
}

//----------------------------------------------------------------//
bool TQCgt::Load ( TQStream& stream, const char* source ) {

	// Clearing first keeps entries of an earlier grammar from mixing with the new ones. From here
	// on problem carries the first failure found, and each later stage runs only while it is still
	// null.
	this->Clear ();

	TQCgtReader reader ( stream );
	const char* problem = nullptr;
	// A table's strings grow with what the file holds.
	try {
		this->mHeader = reader.ReadString ();
		problem = reader.IsTruncated () ? "the file ends inside its header" : nullptr;
		uint32_t length = stream.GetLength ();
		// Each pass either reads on from the cursor or marks the reader truncated, so a file that
		// stops in mid-record ends the loop.
		while ( !problem && stream.GetCursor () < length ) {
			problem = this->LoadRecord ( reader );
			if ( !problem && reader.IsTruncated ()) {
				problem = "the file ends inside a record";
			}
		}
	}
	catch ( const std::bad_alloc& ) {
		// Replaces an exception with an ordinary refusal, so partly filled tables go through the
		// same Clear below.
		problem = "the memory for its tables could not be had";
	}
	if ( !problem && !reader.AllDefined ()) {
		problem = "the file ends before every symbol, rule and state is defined";
	}
	if ( !problem ) {
		// Runs after the last record because records may refer to entries defined later in the
		// file, such as a rule naming a symbol whose record follows it.
		problem = this->Validate ();
	}
	if ( problem ) {
		TQLog::PrintFile ( stderr, "grammar table %s refused: %s\n", source, problem );
		this->Clear ();
		return false;
	}
	return true;
}

//----------------------------------------------------------------//
const char* TQCgt::LoadRecord ( TQCgtReader& reader ) {

	reader.ReadByte (); // 'M'
	// The count includes the kind entry read next, so the minimum lengths below are one more than
	// the fields that follow the kind.
	uint16_t entries = reader.ReadInteger ();
	if ( entries < 1 ) return "a record has no entries";
	uint8_t kind = reader.EntryByte ();

	switch ( kind ) {

		case 'P': {
			if ( entries < 7 ) return "the parameter record is too short";
			this->mName = reader.EntryString ();
			this->mVersion = reader.EntryString ();
			this->mAuthor = reader.EntryString ();
			this->mAbout = reader.EntryString ();
			this->mCaseSensitive = reader.EntryBool ();
			this->mStartSymbol = reader.EntryInteger ();
			break;
		}
		case 'T': {
			if ( entries < 6 ) return "the table count record is too short";
			// The counts must be read in this order, and this record must precede those that fill
			// the tables: until then the tables are empty and any index is refused as out of
			// range.
			this->mSymbols.Init ( reader.EntryInteger ());
			this->mCharSets.Init ( reader.EntryInteger ());
			this->mRules.Init ( reader.EntryInteger ());
			this->mDfaStates.Init ( reader.EntryInteger ());
			this->mLalrStates.Init ( reader.EntryInteger ());
			reader.Expect ( TQCgtReader::SYMBOLS, this->mSymbols.Size ());
			reader.Expect ( TQCgtReader::CHAR_SETS, this->mCharSets.Size ());
			reader.Expect ( TQCgtReader::RULES, this->mRules.Size ());
			reader.Expect ( TQCgtReader::DFA_STATES, this->mDfaStates.Size ());
			reader.Expect ( TQCgtReader::LALR_STATES, this->mLalrStates.Size ());
			break;
		}
		case 'I': {
			if ( entries < 3 ) return "the initial state record is too short";
			this->mInitialDfaState = reader.EntryInteger ();
			this->mInitialLalrState = reader.EntryInteger ();
			break;
		}
		case 'S': {
			if ( entries < 4 ) return "a symbol record is too short";
			uint16_t index = reader.EntryInteger ();
			// The index comes from the file and addresses both the marks and the table, so it is
			// checked before either is touched. The other indexed records follow the same order.
			if ( index >= this->mSymbols.Size ()) return "a symbol index is out of range";
			reader.Define ( TQCgtReader::SYMBOLS, index );
			TQCgtSymbol& symbol = this->mSymbols [ index ];
			symbol.mIndex = index;
			symbol.mName = reader.EntryString ();
			symbol.mKind = reader.EntryInteger ();
			break;
		}
		case 'C': {
			if ( entries < 3 ) return "a character set record is too short";
			uint16_t index = reader.EntryInteger ();
			if ( index >= this->mCharSets.Size ()) return "a character set index is out of range";
			reader.Define ( TQCgtReader::CHAR_SETS, index );
			this->mCharSets [ index ].mCharacters = reader.EntryString ();
			break;
		}
		case 'R': {
			if ( entries < 4 ) return "a rule record is too short";
			uint16_t index = reader.EntryInteger ();
			if ( index >= this->mRules.Size ()) return "a rule index is out of range";
			reader.Define ( TQCgtReader::RULES, index );
			TQCgtRule& rule = this->mRules [ index ];
			rule.mHead = reader.EntryInteger ();
			reader.EntryEmpty ();
			// Four entries are already spoken for: kind, index, head and an empty one. The rest
			// are the rule's symbols, so 6 entries give 2 symbols, and exactly 4 give a rule with
			// an empty right-hand side.
			rule.mSymbols.Init ( entries - 4 );
			for ( uint16_t& symbol : rule.mSymbols ) {
				symbol = reader.EntryInteger ();
			}
			break;
		}
		case 'D': {
			if ( entries < 5 ) return "a DFA state record is too short";
			uint16_t index = reader.EntryInteger ();
			if ( index >= this->mDfaStates.Size ()) return "a DFA state index is out of range";
			reader.Define ( TQCgtReader::DFA_STATES, index );
			TQDfaState& state = this->mDfaStates [ index ];
			state.mIndex = index;
			state.mAccepting = reader.EntryBool ();
			state.mAcceptSymbol = reader.EntryInteger ();
			reader.EntryEmpty ();
			// Five entries precede the edges and each edge takes three: character set, target and
			// an empty one. With 11 entries, ( 11 - 5 ) / 3 gives 2 edges.
			state.mEdges.Init (( entries - 5 ) / 3 );
			for ( TQDfaStateEdge& edge : state.mEdges ) {
				edge.mCharSet = reader.EntryInteger ();
				edge.mTarget = reader.EntryInteger ();
				reader.EntryEmpty ();
			}
			break;
		}
		case 'L': {
			if ( entries < 3 ) return "an LALR state record is too short";
			uint16_t index = reader.EntryInteger ();
			if ( index >= this->mLalrStates.Size ()) return "an LALR state index is out of range";
			reader.Define ( TQCgtReader::LALR_STATES, index );
			TQLalrState& state = this->mLalrStates [ index ];
			state.mIndex = index;
			reader.EntryEmpty ();
			// Kind, index and an empty entry come first, then four entries per action: symbol,
			// action, target and an empty one. With 11 entries, ( 11 - 3 ) / 4 gives 2 actions.
			state.mActions.Init (( entries - 3 ) / 4 );
			for ( TQLalrAction& action : state.mActions ) {
				action.mSymbol = reader.EntryInteger ();
				action.mAction = reader.EntryInteger ();
				action.mTarget = reader.EntryInteger ();
				reader.EntryEmpty ();
			}
			break;
		}
		default:
			// Unknown records are not skipped: reading goes on after the kind byte.
			break;
	}
	return nullptr;
}

//----------------------------------------------------------------//
STLString TQCgt::ReadUnicodeString ( TQStream& stream, bool* complete ) {

	STLString text;
	uint8_t unit [ 2 ];
	for (;;) {
		// What was read before the stream ended is still returned; complete is only ever cleared,
		// so the caller must set it to true beforehand, as ReadString does.
		if ( stream.ReadBytes ( unit, 2 ) != 2 ) {
			if ( complete ) *complete = false;
			break;
		}
		// Both bytes must be zero to end the string. A unit stored as 41 01 continues it and adds
		// its low byte, 'A'.
		if ( unit [ 0 ] == 0 && unit [ 1 ] == 0 ) break;
		text.push_back (( char )unit [ 0 ]);
	}
	return text;
}

//----------------------------------------------------------------//
const char* TQCgt::Validate () const {

	uint32_t symbols = this->mSymbols.Size ();
	uint32_t charSets = this->mCharSets.Size ();
	uint32_t rules = this->mRules.Size ();
	uint32_t dfaStates = this->mDfaStates.Size ();
	uint32_t lalrStates = this->mLalrStates.Size ();

	// Rules and character sets may be empty at this point; an edge or a reduction that needs one
	// is caught by the range checks below.
	if ( !symbols || !dfaStates || !lalrStates ) return "the table has no symbols or states";
	if ( this->mStartSymbol >= symbols ) return "the start symbol is out of range";
	if ( this->mInitialDfaState >= dfaStates ) return "the initial DFA state is out of range";
	if ( this->mInitialLalrState >= lalrStates ) return "the initial LALR state is out of range";

	for ( const TQCgtSymbol& symbol : this->mSymbols ) {
		// Kinds run from NONTERMINAL, 0, to ERROR, 7, so one comparison is enough: 8 is refused.
		if ( symbol.mKind > ERROR ) return "a symbol has an unknown kind";
	}
	for ( const TQCgtRule& rule : this->mRules ) {
		if ( rule.mHead >= symbols ) return "a rule's head symbol is out of range";
		for ( uint16_t symbol : rule.mSymbols ) {
			if ( symbol >= symbols ) return "a rule's symbol is out of range";
		}
	}
	for ( const TQDfaState& state : this->mDfaStates ) {
		// The accept symbol of a state that does not accept carries no meaning, so its value is
		// not checked.
		if ( state.mAccepting && state.mAcceptSymbol >= symbols ) return "a DFA state accepts a symbol out of range";
		for ( const TQDfaStateEdge& edge : state.mEdges ) {
			if ( edge.mCharSet >= charSets ) return "a DFA edge's character set is out of range";
			if ( edge.mTarget >= dfaStates ) return "a DFA edge's target is out of range";
		}
	}
	for ( const TQLalrState& state : this->mLalrStates ) {
		for ( const TQLalrAction& action : state.mActions ) {
			// The action decides which table mTarget indexes: a state for SHIFT and GOTO, a rule
			// for REDUCE. With 10 states and 4 rules, target 6 is valid for a shift but refused
			// for a reduction.
			switch ( action.mAction ) {
				case SHIFT:
				case GOTO:
					if ( action.mTarget >= lalrStates ) return "an LALR action's target state is out of range";
					break;
				case REDUCE:
					if ( action.mTarget >= rules ) return "an LALR action reduces by a rule out of range";
					break;
				default:
					// Accept needs no target; other values are passed over by the parser.
					continue;
			}
			if ( action.mSymbol >= symbols ) return "an LALR action's symbol is out of range";
		}
	}
	return nullptr;
}
