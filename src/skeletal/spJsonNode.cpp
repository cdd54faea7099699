// spJsonNode: a recursive-descent JSON reader. Every escape stops at the end
// of the text, nesting is capped and numbers are read without the C
// library, so that neither the locale nor a long exponent changes them.
#include "skeletal/spJsonNode.h"

#include "core/VEXOConvert.h"
#include "skeletal/spHooks.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Mantissa digits past these no longer change a float; an exponent past
// this many decimal places gives infinity or zero anyway.
const int MAX_MANTISSA_DIGITS = 19;
const int MAX_EXPONENT = 100000;

const char* sError = nullptr;

const char* ParseValue ( spJsonNode* item, const char* value, int depth );

//----------------------------------------------------------------//
bool IsDigit ( char c ) {
	return ( c >= '0' ) && ( c <= '9' );
}

//----------------------------------------------------------------//
const char* Fail ( const char* at ) {
	sError = at;
	return nullptr;
}

//----------------------------------------------------------------//
// Whitespace is every byte from 1 to 32.
const char* Skip ( const char* in ) {
	while ( in && *in && ( static_cast < unsigned char >( *in ) <= 32 )) ++in;
	return in;
}

//----------------------------------------------------------------//
// Four hexadecimal digits at in; stops at the first other character, so
// never past the end of the text.
bool ReadHex4 ( const char* in, unsigned* unit ) {

	unsigned value = 0;
	for ( int i = 0; i < 4; ++i ) {
		char c = in [ i ];
		unsigned digit;
		if ( IsDigit ( c )) digit = ( unsigned )( c - '0' );
		else if (( c >= 'a' ) && ( c <= 'f' )) digit = ( unsigned )( c - 'a' + 10 );
		else if (( c >= 'A' ) && ( c <= 'F' )) digit = ( unsigned )( c - 'A' + 10 );
		else return false;
		value = ( value << 4 ) | digit;
	}
	*unit = value;
	return true;
}

//----------------------------------------------------------------//
char* WriteUTF8 ( char* out, uint32_t code ) {

	if ( code < 0x80 ) {
		*out++ = ( char )code;
	}
	else if ( code < 0x800 ) {
		*out++ = ( char )( 0xC0 | ( code >> 6 ));
		*out++ = ( char )( 0x80 | ( code & 0x3F ));
	}
	else if ( code < 0x10000 ) {
		*out++ = ( char )( 0xE0 | ( code >> 12 ));
		*out++ = ( char )( 0x80 | (( code >> 6 ) & 0x3F ));
		*out++ = ( char )( 0x80 | ( code & 0x3F ));
	}
	else {
		*out++ = ( char )( 0xF0 | ( code >> 18 ));
		*out++ = ( char )( 0x80 | (( code >> 12 ) & 0x3F ));
		*out++ = ( char )( 0x80 | (( code >> 6 ) & 0x3F ));
		*out++ = ( char )( 0x80 | ( code & 0x3F ));
	}
	return out;
}

//----------------------------------------------------------------//
// The escape \u at in (just after the 'u'): writes what the code unit (or
// surrogate pair) gives and returns where reading goes on. Six characters
// of input never give more than three bytes, twelve never more than four,
// so the output fits the input's length.
const char* ReadUnicodeEscape ( const char* in, char** out ) {

	unsigned unit;
	if ( !ReadHex4 ( in, &unit )) return in;
	in += 4;

	if (( unit == 0 ) || (( unit >= 0xDC00 ) && ( unit <= 0xDFFF ))) return in;

	uint32_t code = unit;
	if (( unit >= 0xD800 ) && ( unit <= 0xDBFF )) {
		unsigned low;
		if (( in [ 0 ] != '\\' ) || ( in [ 1 ] != 'u' ) || !ReadHex4 ( in + 2, &low )) return in;
		in += 6;
		if (( low < 0xDC00 ) || ( low > 0xDFFF )) return in;
		code = 0x10000 + ((( unit & 0x3FF ) << 10 ) | ( low & 0x3FF ));
	}
	*out = WriteUTF8 ( *out, code );
	return in;
}

//----------------------------------------------------------------//
const char* ParseString ( spJsonNode* item, const char* str ) {

	if ( *str != '"' ) return Fail ( str );

	// The text up to the closing quote or the end, a backslash taking the
	// next character with it: the output is never longer.
	const char* end = str + 1;
	while ( *end && ( *end != '"' )) {
		if (( *end++ == '\\' ) && *end ) ++end;
	}

	char* copy = static_cast < char* >( spAllocate (( size_t )( end - str )));
	if ( !copy ) return Fail ( str );

	char* out = copy;
	const char* in = str + 1;
	while ( *in && ( *in != '"' )) {
		if ( *in != '\\' ) {
			*out++ = *in++;
			continue;
		}
		++in;
		if ( !*in ) break;
		char escaped = *in++;
		switch ( escaped ) {
			case 'b': *out++ = '\b'; break;
			case 'f': *out++ = '\f'; break;
			case 'n': *out++ = '\n'; break;
			case 'r': *out++ = '\r'; break;
			case 't': *out++ = '\t'; break;
			case 'u': in = ReadUnicodeEscape ( in, &out ); break;
			default: *out++ = escaped; break;
		}
	}
	*out = 0;
	if ( *in == '"' ) ++in;

	item->valueString = copy;
	item->type = SP_JSON_STRING;
	return in;
}

//----------------------------------------------------------------//
const char* ParseNumber ( spJsonNode* item, const char* num ) {

	double sign = 1.0;
	double mantissa = 0.0;
	int mantissaDigits = 0;
	// Decimal places the mantissa is shifted by, and the written exponent.
	double scale = 0.0;
	int exponent = 0;

	if ( *num == '-' ) {
		sign = -1.0;
		++num;
	}
	if ( *num == '0' ) ++num;
	if (( *num >= '1' ) && ( *num <= '9' )) {
		for ( ; IsDigit ( *num ); ++num ) {
			if ( mantissaDigits < MAX_MANTISSA_DIGITS ) {
				mantissa = ( mantissa * 10.0 ) + ( *num - '0' );
				++mantissaDigits;
			}
			else {
				scale += 1.0;
			}
		}
	}
	if (( *num == '.' ) && IsDigit ( num [ 1 ])) {
		for ( ++num; IsDigit ( *num ); ++num ) {
			if ( mantissaDigits < MAX_MANTISSA_DIGITS ) {
				mantissa = ( mantissa * 10.0 ) + ( *num - '0' );
				scale -= 1.0;
				// Leading zeros of a fraction are no significant digits.
				if ( mantissa > 0.0 ) ++mantissaDigits;
			}
		}
	}
	if (( *num == 'e' ) || ( *num == 'E' )) {
		++num;
		int exponentSign = 1;
		if ( *num == '+' ) {
			++num;
		}
		else if ( *num == '-' ) {
			exponentSign = -1;
			++num;
		}
		for ( ; IsDigit ( *num ); ++num ) {
			if ( exponent < MAX_EXPONENT ) {
				exponent = ( exponent * 10 ) + ( *num - '0' );
			}
		}
		exponent *= exponentSign;
	}

	// A mantissa of 0 stays 0 whatever the exponent (never 0 × infinity).
	double value = sign * (( mantissa > 0.0 ) ? mantissa * pow ( 10.0, scale + exponent ) : 0.0 );
	if ( fabs ( value ) > FLT_MAX ) {
		item->valueFloat = ( float )copysign ( HUGE_VAL, value );
	}
	else {
		item->valueFloat = ( float )value;
	}
	item->valueInt = VEXOConvert::ToSigned < int >( item->valueFloat );
	item->type = SP_JSON_NUMBER;
	return num;
}

//----------------------------------------------------------------//
// Links a new node after last (or as the first child of parent).
spJsonNode* Append ( spJsonNode* parent, spJsonNode* last ) {

	spJsonNode* node = spNewRecord < spJsonNode >();
	if ( !node ) return nullptr;
	if ( last ) {
		last->next = node;
		node->prev = last;
	}
	else {
		parent->child = node;
	}
	parent->size++;
	return node;
}

//----------------------------------------------------------------//
const char* ParseArray ( spJsonNode* item, const char* value, int depth ) {

	if ( depth > SP_JSON_MAX_DEPTH ) return Fail ( value );
	item->type = SP_JSON_ARRAY;

	value = Skip ( value + 1 );
	if ( *value == ']' ) return value + 1;

	spJsonNode* element = nullptr;
	do {
		if ( element ) value = Skip ( value + 1 );
		element = Append ( item, element );
		if ( !element ) return Fail ( value );
		value = Skip ( ParseValue ( element, value, depth ));
		if ( !value ) return nullptr;
	} while ( *value == ',' );

	if ( *value == ']' ) return value + 1;
	return Fail ( value );
}

//----------------------------------------------------------------//
const char* ParseObject ( spJsonNode* item, const char* value, int depth ) {

	if ( depth > SP_JSON_MAX_DEPTH ) return Fail ( value );
	item->type = SP_JSON_OBJECT;

	value = Skip ( value + 1 );
	if ( *value == '}' ) return value + 1;

	spJsonNode* member = nullptr;
	do {
		if ( member ) value = Skip ( value + 1 );
		member = Append ( item, member );
		if ( !member ) return Fail ( value );

		value = Skip ( ParseString ( member, value ));
		if ( !value ) return nullptr;
		member->name = member->valueString;
		member->valueString = nullptr;

		if ( *value != ':' ) return Fail ( value );
		value = Skip ( ParseValue ( member, Skip ( value + 1 ), depth ));
		if ( !value ) return nullptr;
	} while ( *value == ',' );

	if ( *value == '}' ) return value + 1;
	return Fail ( value );
}

//----------------------------------------------------------------//
// depth: how many arrays and objects enclose the value.
const char* ParseValue ( spJsonNode* item, const char* value, int depth ) {

	if ( !strncmp ( value, "null", 4 )) {
		item->type = SP_JSON_NULL;
		return value + 4;
	}
	if ( !strncmp ( value, "false", 5 )) {
		item->type = SP_JSON_FALSE;
		return value + 5;
	}
	if ( !strncmp ( value, "true", 4 )) {
		item->type = SP_JSON_TRUE;
		item->valueInt = 1;
		return value + 4;
	}
	if ( *value == '"' ) return ParseString ( item, value );
	if (( *value == '-' ) || IsDigit ( *value )) return ParseNumber ( item, value );
	if ( *value == '[' ) return ParseArray ( item, value, depth + 1 );
	if ( *value == '{' ) return ParseObject ( item, value, depth + 1 );
	return Fail ( value );
}

} // namespace

//----------------------------------------------------------------//
spJsonNode* spParseJson ( const char* text ) {

	sError = nullptr;
	if ( !text ) return nullptr;

	spJsonNode* root = spNewRecord < spJsonNode >();
	if ( !root ) return nullptr;
	if ( !ParseValue ( root, Skip ( text ), 0 )) {
		spDisposeJson ( root );
		return nullptr;
	}
	return root;
}

//----------------------------------------------------------------//
const char* spGetJsonError () {
	return sError;
}

//----------------------------------------------------------------//
spJsonNode* spGetItem ( const spJsonNode* object, const char* name ) {

	if ( !object || !name ) return nullptr;
	for ( spJsonNode* member = object->child; member; member = member->next ) {
		const unsigned char* a = reinterpret_cast < const unsigned char* >( member->name );
		const unsigned char* b = reinterpret_cast < const unsigned char* >( name );
		if ( !a ) continue;
		while ( *a && ( tolower ( *a ) == tolower ( *b ))) {
			++a;
			++b;
		}
		if ( !*a && !*b ) return member;
	}
	return nullptr;
}

//----------------------------------------------------------------//
const char* spGetString ( const spJsonNode* object, const char* name, const char* defaultValue ) {
	spJsonNode* member = spGetItem ( object, name );
	return member ? member->valueString : defaultValue;
}

//----------------------------------------------------------------//
float spGetFloat ( const spJsonNode* object, const char* name, float defaultValue ) {
	spJsonNode* member = spGetItem ( object, name );
	return member ? member->valueFloat : defaultValue;
}

//----------------------------------------------------------------//
int spGetInt ( const spJsonNode* object, const char* name, int defaultValue ) {
	spJsonNode* member = spGetItem ( object, name );
	return member ? member->valueInt : defaultValue;
}

//----------------------------------------------------------------//
void spDisposeJson ( spJsonNode* node ) {

	while ( node ) {
		spJsonNode* next = node->next;
		spDisposeJson ( node->child );
		spRelease ( node->valueString );
		spRelease ( node->name );
		spRelease ( node );
		node = next;
	}
}
