// VEXOXmlParser: XML elements to Lua tables, over TinyXML. The documents come
// through the virtual file system, and their nesting and their elements'
// attributes are measured before the reader, which recurses once per level
// and takes time in the square of an element's attributes, ever sees them.
// Character references are decoded before the reader too, which outside a
// UTF-8 document keeps only a reference's low byte.
#include "util/VEXOXmlParser.h"

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLogMgr.h"
#include "foundation/TQFileStream.h"

#include <tinyxml.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <vector>

#include <strings.h>

namespace {

//================================================================//
// XmlDepthGauge
//================================================================//
// Walks the text as the reader cuts it into nodes, to learn how deep its
// elements nest. Where the reader would stop at an error the gauge walks on,
// and where its reading is in doubt the gauge takes the deeper one, so the
// depth found is never less than the reader's.
class XmlDepthGauge {
public:
	explicit XmlDepthGauge ( const char* text ) : mCursor ( text ) {}

	// False when some element lies deeper than maxDepth or has more than
	// maxAttributes attributes, when the reader would look attributes up
	// among their elements' earlier ones more than maxLookups times in all,
	// or when the text names its encoding through an entity (the reader
	// decodes it, the gauge cannot tell which bytes the reader will then
	// join).
	bool			Fits				( uint32_t maxDepth, uint32_t maxAttributes, uint64_t maxLookups );
	// After Fits failed: what is wrong, and where in the text.
	const char*		GetCursor			() const { return this->mCursor; }
	const char*		GetFailure			() const { return this->mFailure; }
	bool			HasTooManyAttributes	() const { return this->mTooManyAttributes; }
	bool			IsOverBudget		() const { return this->mOverBudget; }
	// Reads the declaration at the cursor as the reader does; where it ends.
	const char*		SkipDeclaration		();
	// Whether the reader takes the text's first element for UTF-8: after a
	// byte-order mark, or a first declaration that names UTF-8 or nothing.
	bool			ReadsPrologAsUtf8	();

private:
	const char*		mCursor;
	char			mFailure [ 64 ] = "";
	uint32_t		mDepth = 0;
	uint32_t		mMaxAttributes = 0;
	uint64_t		mLookupsLeft = 0;
	bool			mTooManyAttributes = false;
	bool			mOverBudget = false;
	bool			mUtf8 = false;
	bool			mEncodingFixed = false;

	static bool		IsNameChar			( unsigned char c ) { return c >= 127 || isalnum ( c ) || c == '_' || c == '-' || c == '.' || c == ':'; }
	static bool		IsNameStart			( unsigned char c ) { return c >= 127 || isalpha ( c ) || c == '_'; }
	static bool		IsSpace				( char c ) { return isspace (( unsigned char )c ) != 0; }

	bool			ReadDeclaration		();
	void			ReadQuoted			( char quote );
	// True when the tag closes itself.
	bool			ReadTag				();
	void			ReadText			();
	void			SkipName			();
	void			SkipPast			( const char* end );
	void			SkipSpace			();
	bool			StartsWith			( const char* prefix, bool ignoreCase ) const;
	// One character as the reader decodes it: in UTF-8 a lead byte takes its
	// following bytes along, whatever they are.
	void			Step				();
};

//----------------------------------------------------------------//
bool XmlDepthGauge::Fits ( uint32_t maxDepth, uint32_t maxAttributes, uint64_t maxLookups ) {

	this->mMaxAttributes = maxAttributes;
	this->mLookupsLeft = maxLookups;

	const unsigned char* bytes = ( const unsigned char* )this->mCursor;
	if (( bytes [ 0 ] == 0xEF ) && ( bytes [ 1 ] == 0xBB ) && ( bytes [ 2 ] == 0xBF )) {
		this->mUtf8 = true;
		this->mEncodingFixed = true;
	}

	while ( *this->mCursor ) {
		this->SkipSpace ();
		if ( !*this->mCursor ) break;

		if ( *this->mCursor != '<' ) {
			this->ReadText ();
		}
		else if ( this->StartsWith ( "<?xml", true )) {
			if ( !this->ReadDeclaration ()) return false;
		}
		else if ( this->StartsWith ( "<!--", false )) {
			this->mCursor += 4;
			this->SkipPast ( "-->" );
		}
		else if ( this->StartsWith ( "<![CDATA[", false )) {
			this->mCursor += 9;
			this->SkipPast ( "]]>" );
		}
		else if ( this->mCursor [ 1 ] == '/' ) {
			if ( this->mDepth ) --this->mDepth;
			this->SkipPast ( ">" );
		}
		else if ( this->mCursor [ 1 ] != '!' && IsNameStart (( unsigned char )this->mCursor [ 1 ])) {
			if ( ++this->mDepth > maxDepth ) {
				snprintf ( this->mFailure, sizeof ( this->mFailure ), "elements nested deeper than %u levels", maxDepth );
				return false;
			}
			this->mCursor += 1;
			if ( this->ReadTag ()) --this->mDepth;
			if ( this->mTooManyAttributes || this->mOverBudget ) return false;
		}
		else {
			// Doctypes and the like, kept by the reader as unknown nodes.
			this->SkipPast ( ">" );
		}
	}
	return true;
}

//----------------------------------------------------------------//
// A declaration at the top fixes the encoding, if nothing did before.
bool XmlDepthGauge::ReadDeclaration () {

	bool atTop = this->mDepth == 0;
	this->mCursor += 5;
	STLString encoding;

	while ( *this->mCursor ) {
		if ( *this->mCursor == '>' ) {
			++this->mCursor;
			break;
		}
		this->SkipSpace ();
		bool isEncoding = this->StartsWith ( "encoding", true );
		if ( isEncoding || this->StartsWith ( "version", true ) || this->StartsWith ( "standalone", true )) {
			this->SkipName ();
			this->SkipSpace ();
			if ( *this->mCursor != '=' ) break;
			++this->mCursor;
			this->SkipSpace ();
			const char* start = this->mCursor;
			if (( *this->mCursor == '"' ) || ( *this->mCursor == '\'' )) {
				this->ReadQuoted ( *this->mCursor++ );
				++start;
			}
			else {
				while ( *this->mCursor && !IsSpace ( *this->mCursor ) && ( *this->mCursor != '/' ) && ( *this->mCursor != '>' )) ++this->mCursor;
			}
			if ( isEncoding ) encoding.assign ( start, this->mCursor );
		}
		else {
			while ( *this->mCursor && ( *this->mCursor != '>' ) && !IsSpace ( *this->mCursor )) ++this->mCursor;
		}
	}

	if ( atTop && !this->mEncodingFixed ) {
		if ( encoding.find ( '&' ) != STLString::npos ) {
			snprintf ( this->mFailure, sizeof ( this->mFailure ), "an encoding named through an entity" );
			return false;
		}
		for ( char& c : encoding ) c = ( char )tolower (( unsigned char )c );
		this->mUtf8 = encoding.empty () || ( encoding.compare ( 0, 5, "utf-8" ) == 0 ) || ( encoding.compare ( 0, 4, "utf8" ) == 0 );
		this->mEncodingFixed = true;
	}
	return true;
}

//----------------------------------------------------------------//
bool XmlDepthGauge::ReadsPrologAsUtf8 () {

	const unsigned char* bytes = ( const unsigned char* )this->mCursor;
	if (( bytes [ 0 ] == 0xEF ) && ( bytes [ 1 ] == 0xBB ) && ( bytes [ 2 ] == 0xBF )) return true;
	for ( ;; ) {
		this->SkipSpace ();
		if ( this->StartsWith ( "<?xml", true )) {
			this->ReadDeclaration ();
			return this->mUtf8;
		}
		if ( this->StartsWith ( "<!--", false )) {
			this->mCursor += 4;
			this->SkipPast ( "-->" );
		}
		else if ( this->StartsWith ( "<?", false ) || this->StartsWith ( "<!", false )) {
			this->SkipPast ( ">" );
		}
		else {
			return false;
		}
	}
}

//----------------------------------------------------------------//
// Up to and past the closing quote; entities hold only digits, so stepping
// through them byte by byte reads them as the reader does.
void XmlDepthGauge::ReadQuoted ( char quote ) {

	while ( *this->mCursor && ( *this->mCursor != quote )) this->Step ();
	if ( *this->mCursor ) ++this->mCursor;
}

//----------------------------------------------------------------//
bool XmlDepthGauge::ReadTag () {

	this->SkipName ();
	for ( uint32_t attributes = 0; *this->mCursor; ++attributes ) {
		this->SkipSpace ();
		if ( *this->mCursor == '/' ) {
			++this->mCursor;
			if ( *this->mCursor != '>' ) return false;
			++this->mCursor;
			return true;
		}
		if ( *this->mCursor == '>' ) {
			++this->mCursor;
			return false;
		}
		if ( !IsNameStart (( unsigned char )*this->mCursor )) return false;
		if ( attributes == this->mMaxAttributes ) {
			this->mTooManyAttributes = true;
			return false;
		}
		// The reader looks the name up among the element's earlier ones.
		if ( attributes > this->mLookupsLeft ) {
			this->mOverBudget = true;
			return false;
		}
		this->mLookupsLeft -= attributes;
		this->SkipName ();
		this->SkipSpace ();
		if ( *this->mCursor != '=' ) return false;
		++this->mCursor;
		this->SkipSpace ();
		if (( *this->mCursor == '"' ) || ( *this->mCursor == '\'' )) {
			this->ReadQuoted ( *this->mCursor++ );
			continue;
		}
		while ( *this->mCursor && !IsSpace ( *this->mCursor ) && ( *this->mCursor != '/' ) && ( *this->mCursor != '>' )) {
			if (( *this->mCursor == '"' ) || ( *this->mCursor == '\'' )) return false;
			++this->mCursor;
		}
		// Whether an unquoted value may end in the '/' of "/>" is the
		// reader's call: counting the element as open is the safe guess.
		if ( *this->mCursor == '/' ) {
			this->SkipPast ( ">" );
			return false;
		}
	}
	return false;
}

//----------------------------------------------------------------//
void XmlDepthGauge::ReadText () {

	while ( *this->mCursor && ( *this->mCursor != '<' )) {
		if ( IsSpace ( *this->mCursor )) {
			++this->mCursor;
		}
		else {
			this->Step ();
		}
	}
}

//----------------------------------------------------------------//
const char* XmlDepthGauge::SkipDeclaration () {

	this->ReadDeclaration ();
	return this->mCursor;
}

//----------------------------------------------------------------//
void XmlDepthGauge::SkipName () {

	while ( *this->mCursor && IsNameChar (( unsigned char )*this->mCursor )) ++this->mCursor;
}

//----------------------------------------------------------------//
// By hand rather than with strstr, which under the sanitizers measures the
// whole rest of the text on every call: documents of many elements took
// time in the square of their length.
void XmlDepthGauge::SkipPast ( const char* end ) {

	while ( *this->mCursor && !this->StartsWith ( end, false )) ++this->mCursor;
	if ( *this->mCursor ) this->mCursor += strlen ( end );
}

//----------------------------------------------------------------//
void XmlDepthGauge::SkipSpace () {

	for ( ;; ) {
		const unsigned char* bytes = ( const unsigned char* )this->mCursor;
		if ( this->mUtf8 && ( bytes [ 0 ] == 0xEF ) && ((( bytes [ 1 ] == 0xBB ) && ( bytes [ 2 ] == 0xBF )) || (( bytes [ 1 ] == 0xBF ) && (( bytes [ 2 ] == 0xBE ) || ( bytes [ 2 ] == 0xBF ))))) {
			this->mCursor += 3;
		}
		else if ( *this->mCursor && IsSpace ( *this->mCursor )) {
			++this->mCursor;
		}
		else {
			return;
		}
	}
}

//----------------------------------------------------------------//
bool XmlDepthGauge::StartsWith ( const char* prefix, bool ignoreCase ) const {

	const char* c = this->mCursor;
	for ( ; *prefix; ++prefix, ++c ) {
		if ( !*c ) return false;
		char a = ignoreCase ? ( char )tolower (( unsigned char )*c ) : *c;
		if ( a != *prefix ) return false;
	}
	return true;
}

//----------------------------------------------------------------//
void XmlDepthGauge::Step () {

	int length = this->mUtf8 ? TiXmlBase::utf8ByteTable [( unsigned char )*this->mCursor ] : 1;
	for ( int i = 0; ( i < length ) && *this->mCursor; ++i ) ++this->mCursor;
}

//----------------------------------------------------------------//
// The index past the "<?" node at text [ at ], where the reader ends it: a
// declaration past its last attribute, any other at its first '>', whatever
// "?>" comes later. Npos when it does not end.
size_t SkipQuestionNode ( const STLString& text, size_t at ) {

	if ( strncasecmp ( text.c_str () + at, "<?xml", 5 ) == 0 ) {
		const char* start = text.c_str () + at;
		const char* end = XmlDepthGauge ( start ).SkipDeclaration ();
		if ( end [ -1 ] == '>' ) return at + ( size_t )( end - start );
	}
	size_t end = text.find ( '>', at + 2 );
	return end == STLString::npos ? end : end + 1;
}

//----------------------------------------------------------------//
// The index of the first byte past the prolog's comments, processing
// instructions and white space (and a byte-order mark), or npos when one
// of them does not end.
size_t SkipProlog ( const STLString& text ) {

	size_t at = text.compare ( 0, 3, "\xEF\xBB\xBF" ) == 0 ? 3 : 0;
	for ( ;; ) {
		while (( at < text.size ()) && isspace (( unsigned char )text [ at ])) ++at;
		if ( text.compare ( at, 2, "<?" ) == 0 ) {
			at = SkipQuestionNode ( text, at );
		}
		else if ( text.compare ( at, 4, "<!--" ) == 0 ) {
			at = text.find ( "-->", at + 4 );
			if ( at != STLString::npos ) at += 3;
		}
		else {
			return at;
		}
		if ( at == STLString::npos ) return at;
	}
}

//----------------------------------------------------------------//
// The reader takes a doctype for an unknown node that ends at its first
// '>', so the declarations of an internal subset ended the document there.
// The subset, brackets included, becomes blanks: the reader skips the
// doctype whole and expands only the predefined entities. Line ends stay,
// so positions in messages still count the document's lines.
void BlankInternalSubset ( STLString& text ) {

	size_t cursor = SkipProlog ( text );
	if (( cursor == STLString::npos ) || ( text.compare ( cursor, 9, "<!DOCTYPE" ) != 0 )) return;

	// Quoted system and public names may hold brackets.
	char quote = 0;
	for ( cursor += 9; cursor < text.size (); ++cursor ) {
		char c = text [ cursor ];
		if ( quote ) {
			if ( c == quote ) quote = 0;
		}
		else if (( c == '"' ) || ( c == '\'' )) quote = c;
		else if ( c == '>' ) return;
		else if ( c == '[' ) break;
	}
	size_t open = cursor;

	// The subset ends at the first ']' outside a literal, comment or
	// processing instruction. One that never ends is left to the reader.
	for ( ++cursor; cursor < text.size (); ++cursor ) {
		char c = text [ cursor ];
		if ( quote ) {
			if ( c == quote ) quote = 0;
		}
		else if (( c == '"' ) || ( c == '\'' )) quote = c;
		else if (( text.compare ( cursor, 4, "<!--" ) == 0 ) || ( text.compare ( cursor, 2, "<?" ) == 0 )) {
			const char* end = text [ cursor + 1 ] == '!' ? "-->" : "?>";
			cursor = text.find ( end, cursor + 2 );
			if ( cursor == STLString::npos ) return;
			cursor += strlen ( end ) - 1;
		}
		else if ( c == ']' ) break;
	}
	if ( cursor >= text.size ()) return;

	for ( size_t i = open; i <= cursor; ++i ) {
		if (( text [ i ] != '\n' ) && ( text [ i ] != '\r' )) text [ i ] = ' ';
	}
}

//----------------------------------------------------------------//
void AppendUtf8 ( STLString& text, uint32_t code ) {

	if ( code < 0x800 ) {
		text += ( char )( 0xC0 | ( code >> 6 ));
	}
	else if ( code < 0x10000 ) {
		text += ( char )( 0xE0 | ( code >> 12 ));
		text += ( char )( 0x80 | (( code >> 6 ) & 0x3F ));
	}
	else {
		text += ( char )( 0xF0 | ( code >> 18 ));
		text += ( char )( 0x80 | (( code >> 12 ) & 0x3F ));
		text += ( char )( 0x80 | (( code >> 6 ) & 0x3F ));
	}
	text += ( char )( 0x80 | ( code & 0x3F ));
}

//----------------------------------------------------------------//
// Reads the reference "&#...;" at text [ at ]. Its length, and the
// character's code, or one past U+10FFFF when it names none (no digits,
// zero, a surrogate, too large); 0 when it is not written as a reference,
// which is left to the reader as it stands.
size_t ReadCharacterReference ( const STLString& text, size_t at, uint32_t& code ) {

	const uint32_t NONE = 0x110000;
	bool hex = text [ at + 2 ] == 'x';
	size_t cursor = at + ( hex ? 3 : 2 );
	uint64_t value = 0;
	size_t digits = 0;
	for ( ;; ++cursor, ++digits ) {
		char c = text [ cursor ];
		int digit;
		if (( c >= '0' ) && ( c <= '9' )) digit = c - '0';
		else if ( hex && ( c >= 'a' ) && ( c <= 'f' )) digit = c - 'a' + 10;
		else if ( hex && ( c >= 'A' ) && ( c <= 'F' )) digit = c - 'A' + 10;
		else break;
		// Past the last character there is no need to count on.
		if ( value < NONE ) value = value * ( hex ? 16 : 10 ) + ( uint64_t )digit;
	}
	if ( text [ cursor ] != ';' ) return 0;
	bool named = digits && value && ( value < NONE ) && (( value < 0xD800 ) || ( value > 0xDFFF ));
	code = named ? ( uint32_t )value : NONE;
	return cursor + 1 - at;
}

//----------------------------------------------------------------//
// Writes every character reference past ASCII as its character in UTF-8,
// in text and attribute values, leaving comments, character data,
// processing instructions and declarations as they are. The reader then
// keeps the bytes whatever encoding it takes the document for; references
// below 128 (among them those to markup characters) stay for the reader.
// In a text the reader takes for UTF-8 (utf8), references to U+FEFF,
// U+FFFE and U+FFFF stay for it too: it decodes them itself, where it
// would skip their bytes at the start of a text as byte-order marks.
// False, with the offset of the reference, when one names no character.
bool DecodeCharacterReferences ( STLString& text, bool utf8, size_t& failedAt ) {

	const size_t length = strlen ( text.c_str ());
	STLString decoded;	// made only once a reference is decoded
	size_t copied = 0;
	char quote = 0;
	bool inTag = false;

	for ( size_t at = 0; at < length; ) {
		char c = text [ at ];
		if ( inTag && quote ) {
			if ( c == quote ) quote = 0;
		}
		else if ( inTag ) {
			if (( c == '"' ) || ( c == '\'' )) quote = c;
			else if ( c == '>' ) inTag = false;
		}
		else if ( c == '<' ) {
			if ( text.compare ( at, 2, "<?" ) == 0 ) {
				size_t stop = SkipQuestionNode ( text, at );
				at = stop == STLString::npos ? length : stop;
				continue;
			}
			static const char* const KEPT [][ 2 ] = {{ "<!--", "-->" }, { "<![CDATA[", "]]>" }, { "<!", ">" }};
			const char* begin = nullptr;
			const char* end = nullptr;
			for ( const auto& kept : KEPT ) {
				if ( text.compare ( at, strlen ( kept [ 0 ]), kept [ 0 ]) == 0 ) {
					begin = kept [ 0 ];
					end = kept [ 1 ];
					break;
				}
			}
			if ( end ) {
				size_t stop = text.find ( end, at + strlen ( begin ));
				at = stop == STLString::npos ? length : stop + strlen ( end );
				continue;
			}
			inTag = true;
		}
		if (( c == '&' ) && ( text [ at + 1 ] == '#' )) {
			uint32_t code = 0;
			size_t span = ReadCharacterReference ( text, at, code );
			if ( span && ( code > 0x10FFFF )) {
				failedAt = at;
				return false;
			}
			bool mark = utf8 && (( code == 0xFEFF ) || ( code == 0xFFFE ) || ( code == 0xFFFF ));
			if ( span && ( code >= 0x80 ) && !mark ) {
				if ( !copied ) decoded.reserve ( text.size ());
				decoded.append ( text, copied, at - copied );
				AppendUtf8 ( decoded, code );
				at += span;
				copied = at;
				continue;
			}
		}
		++at;
	}
	if ( copied ) {
		decoded.append ( text, copied, STLString::npos );
		text.swap ( decoded );
	}
	return true;
}

//----------------------------------------------------------------//
// A place in the text as a line and a column counted from 1 the way the
// reader counts them (a character per column).
void FindPosition ( const char* text, const char* at, int& line, int& column ) {

	line = 1;
	column = 1;
	for ( const char* c = text; *c && ( c < at ); ++c ) {
		if (( *c == '\n' ) || ( *c == '\r' )) {
			if (( *c == '\r' ) && ( c [ 1 ] == '\n' ) && ( c + 1 < at )) ++c;
			++line;
			column = 1;
		}
		else if ((( unsigned char )*c & 0xC0 ) != 0x80 ) {
			++column;
		}
	}
}

//----------------------------------------------------------------//
void LogOutOfMemory ( lua_State* L ) {
	VEXOLog ( L, VEXO_ParserError_SS, "XML", "memory ran out for the document" );
}

//----------------------------------------------------------------//
// Logs what went wrong at a place in the text.
void LogAt ( lua_State* L, const char* text, const char* at, const char* what ) {

	int line;
	int column;
	FindPosition ( text, at, line, column );
	char message [ 256 ];
	snprintf ( message, sizeof ( message ), "%s (line %d, column %d)", what, line, column );
	VEXOLog ( L, VEXO_ParserError_SS, "XML", message );
}

} // namespace

//================================================================//
// VEXOXmlParser
//================================================================//

//----------------------------------------------------------------//
uint64_t VEXOXmlParser::GetAttributeBudget ( size_t length ) {

	uint64_t oneFullElement = ( uint64_t )MAX_ATTRIBUTES * ( MAX_ATTRIBUTES - 1 ) / 2;
	return oneFullElement + ( uint64_t )ATTRIBUTE_LOOKUPS_PER_BYTE * length;
}

//----------------------------------------------------------------//
bool VEXOXmlParser::Parse ( lua_State* L, TiXmlDocument& document, const STLString& text ) {

	// The reader decodes a UTF-8 lead byte together with the bytes after it
	// even at the end of the text; zeros past the end keep it in the buffer.
	STLString padded ( text.c_str ());
	padded.append ( 4, '\0' );
	BlankInternalSubset ( padded );

	size_t failedAt = 0;
	bool utf8 = XmlDepthGauge ( padded.c_str ()).ReadsPrologAsUtf8 ();
	if ( !DecodeCharacterReferences ( padded, utf8, failedAt )) {
		int line;
		int column;
		FindPosition ( padded.c_str (), padded.c_str () + failedAt, line, column );
		STLString written = padded.substr ( failedAt, padded.find ( ';', failedAt ) + 1 - failedAt );
		if ( written.size () > 24 ) written = written.substr ( 0, 20 ) + "...;";
		VEXOLog ( L, VEXOXmlParser_BadCharacterReference_SDD, written.c_str (), line, column );
		return false;
	}

	XmlDepthGauge gauge ( padded.c_str ());
	uint64_t budget = GetAttributeBudget ( strlen ( padded.c_str ()));
	if ( !gauge.Fits ( MAX_DEPTH, MAX_ATTRIBUTES, budget )) {
		if ( gauge.HasTooManyAttributes () || gauge.IsOverBudget ()) {
			int line;
			int column;
			FindPosition ( padded.c_str (), gauge.GetCursor (), line, column );
			if ( gauge.HasTooManyAttributes ()) {
				VEXOLog ( L, VEXOXmlParser_TooManyAttributes_DDD, MAX_ATTRIBUTES, line, column );
			}
			else {
				VEXOLog ( L, VEXOXmlParser_AttributeBudget_DDD, ( int )( budget > INT32_MAX ? INT32_MAX : budget ), line, column );
			}
		}
		else {
			LogAt ( L, padded.c_str (), gauge.GetCursor (), gauge.GetFailure ());
		}
		return false;
	}

	const char* end = document.Parse ( padded.c_str (), nullptr, TIXML_DEFAULT_ENCODING );
	if ( document.Error ()) {
		char message [ 256 ];
		snprintf ( message, sizeof ( message ), "%s (line %d, column %d)", document.ErrorDesc (), document.ErrorRow (), document.ErrorCol ());
		VEXOLog ( L, VEXO_ParserError_SS, "XML", message );
		return false;
	}
	// Where no node begins the reader stops without an error; before any
	// element, that leaves a document without one.
	if ( !document.RootElement ()) {
		LogAt ( L, padded.c_str (), end ? end : padded.c_str () + strlen ( padded.c_str ()), "no root element" );
		return false;
	}
	return true;
}

//----------------------------------------------------------------//
// Memory that runs out for the reader or the tables gives nil, logged.
int VEXOXmlParser::PushDocument ( VEXOLuaState& state, const STLString& text ) {

	int top = lua_gettop ( state );
	try {
		TiXmlDocument document;
		if ( Parse ( state, document, text )) {
			PushElement ( state, document.FirstChildElement ());
			return 1;
		}
	}
	catch ( const std::bad_alloc& ) {
		lua_settop ( state, top );
		LogOutOfMemory ( state );
	}
	state.Push ();
	return 1;
}

//----------------------------------------------------------------//
bool VEXOXmlParser::ReadFile ( lua_State* L, const char* fileName, STLString& text ) {

	if ( !VEXOLogMgr::CheckFileExists ( fileName, L )) return false;

	TQFileStream file;
	if ( !file.OpenWhole ( fileName )) {
		VEXOLog ( L, VEXO_FileOpenError_S, fileName );
		return false;
	}
	try {
		text = file.ReadString ( file.GetLength ());
	}
	catch ( const std::bad_alloc& ) {
		LogOutOfMemory ( L );
		return false;
	}
	return true;
}

//----------------------------------------------------------------//
// Children are grouped by name, the names in byte order. The caller's
// stack reserve leaves room for the nil of a level the Lua stack cannot hold.
void VEXOXmlParser::PushElement ( VEXOLuaState& state, const TiXmlNode* node ) {

	lua_State* L = state;
	const TiXmlElement* element = node ? node->ToElement () : nullptr;
	if ( !element || !lua_checkstack ( L, 4 )) {
		lua_pushnil ( L );
		return;
	}

	lua_newtable ( L );
	lua_pushstring ( L, element->Value ());
	lua_setfield ( L, -2, "type" );

	const TiXmlAttribute* attribute = element->FirstAttribute ();
	if ( attribute ) {
		lua_newtable ( L );
		for ( ; attribute; attribute = attribute->Next ()) {
			lua_pushstring ( L, attribute->Value ());
			lua_setfield ( L, -2, attribute->Name ());
		}
		lua_setfield ( L, -2, "attributes" );
	}

	std::map < STLString, std::vector < const TiXmlElement* > > children;
	for ( const TiXmlElement* child = element->FirstChildElement (); child; child = child->NextSiblingElement ()) {
		children [ child->ValueStr ()].push_back ( child );
	}
	if ( !children.empty ()) {
		lua_newtable ( L );
		for ( const std::pair < const STLString, std::vector < const TiXmlElement* > >& group : children ) {
			lua_createtable ( L, ( int )group.second.size (), 0 );
			int index = 0;
			for ( const TiXmlElement* child : group.second ) {
				PushElement ( state, child );
				lua_rawseti ( L, -2, ++index );
			}
			lua_setfield ( L, -2, group.first.c_str ());
		}
		lua_setfield ( L, -2, "children" );
	}

	const TiXmlNode* first = element->FirstChild ();
	if ( first && first->ToText ()) {
		lua_pushstring ( L, first->Value ());
		lua_setfield ( L, -2, "value" );
	}
}

VEXO_LUA_SINGLETON ( VEXOXmlParser, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// VEXOXmlParser.parseFile ( filename )
	static int _parseFile ( lua_State* L ) {
		VEXO_LUA_SETUP_STATIC ( "S" )

		STLString text;
		if ( !ReadFile ( L, state.GetValue < const char* >( 1, "" ), text )) return 0;
		return PushDocument ( state, text );
	}

	//----------------------------------------------------------------//
	// VEXOXmlParser.parseString ( text )
	static int _parseString ( lua_State* L ) {
		VEXO_LUA_SETUP_STATIC ( "S" )

		STLString text;
		try {
			text = state.GetValue < STLString >( 1, "" );
		}
		catch ( const std::bad_alloc& ) {
			LogOutOfMemory ( L );
			return 0;
		}
		return PushDocument ( state, text );
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "parseFile", _parseFile ),
		Handler ( "parseString", _parseString ),
	};
};

//----------------------------------------------------------------//
VEXOXmlParser::VEXOXmlParser () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOXmlParser::~VEXOXmlParser () {
}
