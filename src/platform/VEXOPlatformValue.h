// VEXOPlatformValue: the platform's own values, as its services hand them
// to the bridges and take them back: strings, numbers, raw bytes, dates,
// errors, arrays and dictionaries, or no value at all. Payloads of
// notifications, results of online services and parameter tables cross
// between Lua and the platform in this form.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class VEXOPlatformValue {
public:

	enum Kind {
		NONE,			// no value, or one of a class the bridges do not know
		STRING,			// UTF-8 text
		NUMBER,			// a double; booleans are 1 and 0
		DATA,			// raw bytes
		DATE,			// seconds since 1970 in UTC
		ERROR,			// an error, by its description
		ARRAY,
		DICTIONARY,		// keys of any kind, in the order they were set
	};

	typedef std::pair < VEXOPlatformValue, VEXOPlatformValue > Entry;

	//----------------------------------------------------------------//
								VEXOPlatformValue	() = default;

	static VEXOPlatformValue	Array				();
	static VEXOPlatformValue	Boolean				( bool value ) { return Number ( value ? 1.0 : 0.0 ); }
	static VEXOPlatformValue	Data				( std::string bytes );
	static VEXOPlatformValue	Date				( double secondsSince1970 );
	// NONE for text that is not a calendar date with an optional time of day.
	static VEXOPlatformValue	DateFromISO8601		( const std::string& text );
	static VEXOPlatformValue	Dictionary			();
	static VEXOPlatformValue	Error				( std::string description );
	static VEXOPlatformValue	Number				( double value );
	static VEXOPlatformValue	String				( std::string text );

	void						Append				( VEXOPlatformValue value );
	// The entry under key, or null.
	const VEXOPlatformValue*	Find				( const VEXOPlatformValue& key ) const;
	const VEXOPlatformValue*	Find				( const char* key ) const;
	double						GetDate				() const { return this->mNumber; }
	const std::vector < Entry >& GetEntries			() const { return this->mEntries; }
	const std::vector < VEXOPlatformValue >& GetElements () const { return this->mElements; }
	Kind						GetKind				() const { return this->mKind; }
	double						GetNumber			() const { return this->mNumber; }
	// The text of a string, the bytes of data, the description of an error.
	const std::string&			GetText				() const { return this->mText; }
	bool						IsNone				() const { return this->mKind == NONE; }
	// "YYYY-MM-DDTHH:MM:SSZ", with the fraction of a second when there is one;
	// the empty string for a value that is not a date.
	std::string					ISO8601String		() const;
	// Replaces the entry of an equal key, or adds one at the end.
	void						Set					( VEXOPlatformValue key, VEXOPlatformValue value );
	// Appends an entry whose key is known not to be there yet, as when the
	// keys come from one Lua table.
	void						SetNew				( VEXOPlatformValue key, VEXOPlatformValue value );
	bool						operator ==			( const VEXOPlatformValue& other ) const;
	bool						operator !=			( const VEXOPlatformValue& other ) const { return !( *this == other ); }

	// A dictionary's entry read as a type, or the fallback when the key is
	// absent. Strings are read as their leading number ("YES", "true" and
	// non-zero numbers are true).
	bool						GetBool				( const char* key, bool fallback ) const;
	double						GetDouble			( const char* key, double fallback ) const;
	float						GetFloat			( const char* key, float fallback ) const;
	int32_t						GetInt				( const char* key, int32_t fallback ) const;
	int64_t						GetInt64			( const char* key, int64_t fallback ) const;

private:
	explicit					VEXOPlatformValue	( Kind kind, double number = 0.0, std::string text = std::string ()) :
									mKind ( kind ), mNumber ( number ), mText ( std::move ( text )) {}

	Kind								mKind = NONE;
	double								mNumber = 0.0;	// NUMBER and DATE
	std::string							mText;
	std::vector < VEXOPlatformValue >	mElements;
	std::vector < Entry >				mEntries;
};
