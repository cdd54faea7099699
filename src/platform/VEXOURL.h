// VEXOURL: a URL as the platform's URL parsing takes one. Text that is not
// made of the characters a URL may hold (no spaces, nothing outside ASCII,
// a '%' only before two hex digits, one '#' at most) is no URL at all, and
// the empty text neither. A URL may be relative: it has a scheme only when
// it starts with one and a ':'.
#pragma once

#include <string>

class VEXOURL {
public:

	//----------------------------------------------------------------//
	const std::string&		GetAbsoluteString	() const { return this->mText; }
	// Lower case; empty for a relative URL.
	const std::string&		GetScheme			() const { return this->mScheme; }
	// A '?' before the fragment, even with nothing after it.
	bool					HasQuery			() const { return this->mHasQuery; }
	// False, leaving url as it was, when the text is no URL.
	static bool				Parse				( const std::string& text, VEXOURL& url );
	// Every byte but the unreserved ones (letters, digits, '-', '.', '_',
	// '~') as '%' and two upper-case hex digits: the text then stands for
	// itself inside any part of a URL.
	static std::string		PercentEscape		( const std::string& bytes );

private:
	std::string		mText;
	std::string		mScheme;
	bool			mHasQuery = false;
};
