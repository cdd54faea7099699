// VEXOTextMarkupScanner: tag recognition and span building.
#include "gfx/text/VEXOTextMarkupScanner.h"

#include "foundation/TQColor.h"
#include "foundation/TQUtf8.h"
#include "gfx/text/VEXOFont.h"
#include "gfx/text/VEXOTextLayout.h"
#include "gfx/text/VEXOTextStyle.h"

namespace {

//----------------------------------------------------------------//
// The value of a hexadecimal digit, or -1.
int HexValue ( uint32_t code ) {
	if ( code >= '0' && code <= '9' ) return ( int )( code - '0' );
	if ( code >= 'a' && code <= 'f' ) return ( int )( code - 'a' + 10 );
	if ( code >= 'A' && code <= 'F' ) return ( int )( code - 'A' + 10 );
	// Code 0 gives -1 too, so a colour tag cut off by the end of the text is rejected and its loop
	// ends.
	return -1;
}

//----------------------------------------------------------------//
bool EndsName ( uint32_t code ) {
	// A space or control character inside a name means the text is no tag, and its characters are
	// shown as they stand.
	return VEXOFont::IsControl ( code ) || ( code == ' ' );
}

} // namespace

//----------------------------------------------------------------//
uint32_t VEXOTextMarkupScanner::ColorFromDigits ( const uint8_t* d, uint32_t count ) {

	switch ( count ) {
		// Multiplying by 17 doubles a digit: 8 gives 136, or 0x88, and f gives 255, so the digits
		// f80 make 255, 136, 0. Two digits instead form one grey value.
		case 1:		return TQColor::PackRGBA ( d [ 0 ] * 17, d [ 0 ] * 17, d [ 0 ] * 17, 255 );
		case 2: {
			int grey = d [ 0 ] * 16 + d [ 1 ];
			return TQColor::PackRGBA ( grey, grey, grey, 255 );
		}
		case 3:		return TQColor::PackRGBA ( d [ 0 ] * 17, d [ 1 ] * 17, d [ 2 ] * 17, 255 );
		case 4:		return TQColor::PackRGBA ( d [ 0 ] * 17, d [ 1 ] * 17, d [ 2 ] * 17, d [ 3 ] * 17 );
		case 6:		return TQColor::PackRGBA ( d [ 0 ] * 16 + d [ 1 ], d [ 2 ] * 16 + d [ 3 ], d [ 4 ] * 16 + d [ 5 ], 255 );
		// Seven digits give the alpha of the seventh alone, not doubled.
		case 7:		return TQColor::PackRGBA ( d [ 0 ] * 16 + d [ 1 ], d [ 2 ] * 16 + d [ 3 ], d [ 4 ] * 16 + d [ 5 ], d [ 6 ] * 16 );
		case 8:		return TQColor::PackRGBA ( d [ 0 ] * 16 + d [ 1 ], d [ 2 ] * 16 + d [ 3 ], d [ 4 ] * 16 + d [ 5 ], d [ 6 ] * 16 + d [ 7 ]);
		// No digits, or five, give opaque white.
		default:	return 0xFFFFFFFF;
	}
}

//----------------------------------------------------------------//
void VEXOTextMarkupScanner::FinishSpan () {

	// Called once a tag is recognised: the span ends at mSpanTop, before the tag, and the next
	// starts at mIndex, after it. The text "ab", a colour tag of 7 bytes and "cd" give spans 0 to
	// 2 and 9 to 11.
	if ( this->mCurrentStyle && ( this->mSpanBase < this->mSpanTop )) {
		this->mLayout->AddSpan ( this->mSpanBase, this->mSpanTop, this->mCurrentStyle );
	}
	this->mSpanBase = this->mIndex;
	this->mSpanTop = this->mIndex;
}

//----------------------------------------------------------------//
uint32_t VEXOTextMarkupScanner::GetChar () {

	this->mCharIndex = this->mIndex;
	return UTF8NextChar ( this->mText, this->mIndex );
}

//----------------------------------------------------------------//
// After "</" or at the ">" of "<>".
bool VEXOTextMarkupScanner::ParseClosingTag () {

	// A name in the closing tag is read past and not compared: the innermost style is closed
	// whatever it says.
	for ( uint32_t code = this->GetChar (); code != '>'; code = this->GetChar ()) {
		if ( EndsName ( code )) return false;
	}
	this->FinishSpan ();
	// The default style at the bottom is never closed.
	if ( this->mStyleStack.GetTop () >= 2 ) {
		this->mStyleStack.Pop ();
		this->mCurrentStyle = this->mStyleStack.Peek ();
	}
	return true;
}

//----------------------------------------------------------------//
// After "<c:".
bool VEXOTextMarkupScanner::ParseColorTag () {

	uint8_t digits [ MAX_COLOR_DIGITS ];
	uint32_t count = 0;
	for ( uint32_t code = this->GetChar (); code != '>'; code = this->GetChar ()) {
		int value = HexValue ( code );
		if (( value < 0 ) || ( count == MAX_COLOR_DIGITS )) return false;
		digits [ count++ ] = ( uint8_t )value;
	}
	// Runs after the whole tag has been accepted. A rejected tag must leave the span and the style
	// stack untouched, because its characters become text.
	this->FinishSpan ();
	VEXOTextStyle* style = this->mLayout->AddMarkupStyle ( *this->mCurrentStyle );
	if ( !style ) return true;
	style->SetColor ( ColorFromDigits ( digits, count ));
	this->PushStyle ( style );
	return true;
}

//----------------------------------------------------------------//
bool VEXOTextMarkupScanner::ParseMarkup () {

	uint32_t start = this->mIndex;
	this->GetChar ();

	bool parsed = false;
	uint32_t nameStart = this->mIndex;
	uint32_t code = this->GetChar ();
	switch ( code ) {
		case '<':
			// The first "<" is dropped and the second shown.
			this->mIndex = nameStart;
			// With mIndex back at the second bracket, the next span starts there, and ReadText
			// takes it as text without testing it for a tag.
			this->FinishSpan ();
			this->ReadText ();
			return true;
		case '/':
			parsed = this->ParseClosingTag ();
			break;
		case '>':
			this->mIndex = nameStart;
			parsed = this->ParseClosingTag ();
			break;
		case 0:
			break;
		case 'c': {
			// For the name "code" the next character is o and not a colon, so reading goes back to
			// just after the c and continues as a name.
			uint32_t afterC = this->mIndex;
			if ( this->GetChar () == ':' ) {
				parsed = this->ParseColorTag ();
				break;
			}
			// A name that begins with c.
			this->mIndex = afterC;
			parsed = this->ParseStyleName ( nameStart );
			break;
		}
		default:
			// Whatever it is, the first character belongs to the name.
			parsed = this->ParseStyleName ( nameStart );
			break;
	}
	if ( !parsed ) {
		// Back at the opening bracket, Run reads it as plain text.
		this->mIndex = start;
	}
	return parsed;
}

//----------------------------------------------------------------//
// After the name's first character.
bool VEXOTextMarkupScanner::ParseStyleName ( uint32_t nameStart ) {

	for ( uint32_t code = this->GetChar (); code != '>'; code = this->GetChar ()) {
		if ( EndsName ( code )) return false;
	}
	// mCharIndex is the start of the closing bracket just read, so the name leaves it out.
	uint32_t nameEnd = this->mCharIndex;
	this->FinishSpan ();
	STLString name ( this->mText + nameStart, nameEnd - nameStart );
	this->PushStyle ( this->mLayout->GetStyle ( name ));
	return true;
}

//----------------------------------------------------------------//
void VEXOTextMarkupScanner::PushStyle ( VEXOTextStyle* style ) {

	// The list without repeats lets Run process fonts once per style, however often tags return to
	// it.
	bool used = false;
	for ( uint32_t i = 0; i < this->mUsedStyles.GetTop () && !used; ++i ) {
		used = this->mUsedStyles [ i ] == style;
	}
	if ( !used ) {
		this->mUsedStyles.Push ( style );
	}
	this->mStyleStack.Push ( style );
	this->mCurrentStyle = style;
}

//----------------------------------------------------------------//
void VEXOTextMarkupScanner::ReadText () {

	uint32_t code = this->GetChar ();
	if ( code ) {
		this->mCurrentStyle->AffirmGlyph ( code );
		this->mSpanTop = this->mIndex;
	}
}

//----------------------------------------------------------------//
void VEXOTextMarkupScanner::Run ( VEXOTextLayout& layout ) {

	// Emptied before the check, so without a default style there are no spans and the engine's
	// Init returns false.
	layout.mSpans.Reset ();
	VEXOTextStyle* defaultStyle = layout.GetStyle ();
	if ( !defaultStyle ) return;

	this->mLayout = &layout;
	this->mText = layout.mString.c_str ();
	this->mIndex = 0;
	this->mSpanBase = 0;
	this->mSpanTop = 0;
	this->mStyleStack.Reset ();
	this->mUsedStyles.Reset ();
	// With the default style at the bottom of the stack, ParseClosingTag has a style to return to
	// and ReadText has one to queue glyphs in.
	this->PushStyle ( defaultStyle );

	while ( this->mText [ this->mIndex ]) {
		if (( this->mText [ this->mIndex ] == '<' ) && this->ParseMarkup ()) continue;
		this->ReadText ();
	}
	this->FinishSpan ();

	// The scan has only queued glyphs; they are rendered together here, before Layout starts the
	// engine.
	for ( uint32_t i = 0; i < this->mUsedStyles.GetTop (); ++i ) {
		VEXOFont* font = this->mUsedStyles [ i ]->GetFont ();
		if ( font ) {
			font->ProcessGlyphs ();
		}
	}
}
