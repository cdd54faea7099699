// TQHashedString: an interned string compared and hashed by a pointer to its
// shared entry. Entries live for the whole process, so copies are free and a
// hashed string never dangles.
#pragma once

#include <cstdint>

class TQHashedString {
public:
	struct Entry {
		const char*		mText;
		uint32_t		mHash;
	};

	TQHashedString ();
	TQHashedString ( const char* text );

	// The shared entry of the text: equal texts get the same entry; a different
	// text with the same hash gets its own.
	static const Entry*		AffirmEntry		( const char* text );
	// 0 for a null or empty text.
	static uint32_t			Hash			( const char* text );

	uint32_t				GetHash			() const { return this->mEntry->mHash; }
	const char*				GetString		() const { return this->mEntry->mText; }

	bool operator== ( const TQHashedString& other ) const { return this->mEntry == other.mEntry; }
	bool operator!= ( const TQHashedString& other ) const { return this->mEntry != other.mEntry; }

private:
	const Entry*			mEntry;
};
