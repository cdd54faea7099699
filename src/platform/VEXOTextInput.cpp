// VEXOTextInput: the hidden field's text and its edits, counted in UTF-16
// code units over UTF-8 text.
#include "platform/VEXOTextInput.h"

namespace {

//----------------------------------------------------------------//
// The bytes of the sequence that starts at index, and its UTF-16 units:
// two for a character beyond the basic plane, one for anything else,
// including a byte that starts no valid sequence.
size_t SequenceAt ( const std::string& text, size_t index, size_t& units ) {

	unsigned char lead = ( unsigned char )text [ index ];
	size_t bytes = lead < 0x80 ? 1 : ( lead >> 5 ) == 0x06 ? 2 : ( lead >> 4 ) == 0x0e ? 3 : ( lead >> 3 ) == 0x1e ? 4 : 0;
	units = 1;
	if ( bytes == 0 || index + bytes > text.size ()) return 1;
	for ( size_t i = 1; i < bytes; ++i ) {
		if ((( unsigned char )text [ index + i ] & 0xc0 ) != 0x80 ) return 1;
	}
	units = bytes == 4 ? 2 : 1;
	return bytes;
}

//----------------------------------------------------------------//
// The byte offset of a UTF-16 offset; false past the end or inside a
// surrogate pair.
bool ByteOffset ( const std::string& text, size_t unitOffset, size_t& byteOffset ) {

	size_t units = 0;
	size_t index = 0;
	while ( units < unitOffset && index < text.size ()) {
		size_t sequenceUnits;
		index += SequenceAt ( text, index, sequenceUnits );
		units += sequenceUnits;
	}
	byteOffset = index;
	return units == unitOffset;
}

} // namespace

//----------------------------------------------------------------//
void VEXOTextInput::DeleteBackward () {

	if ( this->mText.empty ()) return;

	size_t index = 0;
	size_t last = 0;
	size_t lastUnits = 0;
	while ( index < this->mText.size ()) {
		last = index;
		index += SequenceAt ( this->mText, index, lastUnits );
	}
	size_t location = UTF16Length ( this->mText.substr ( 0, last ));
	this->Edit ( location, lastUnits, "" );
}

//----------------------------------------------------------------//
bool VEXOTextInput::Edit ( size_t location, size_t length, const std::string& replacement ) {

	size_t start;
	size_t end;
	if ( !this->mShown || !ByteOffset ( this->mText, location, start ) || !ByteOffset ( this->mText, location + length, end )) return false;
	if ( this->mDelegate && !this->mDelegate->ShouldChangeCharacters ( location, length, replacement )) return false;
	// The delegate may have changed the text or hidden the field meanwhile.
	if ( !this->mShown || end > this->mText.size ()) return false;
	this->mText.replace ( start, end - start, replacement );
	return true;
}

//----------------------------------------------------------------//
void VEXOTextInput::HandleEvent ( const VEXOSurfaceEvent& event ) {

	if ( !this->mShown ) return;

	if ( event.mType == VEXOSurfaceEvent::TEXT ) {
		this->Type ( event.mText );
	}
	else if ( event.mType == VEXOSurfaceEvent::KEY && event.mDown ) {
		if ( event.mKey == '\b' ) {
			this->DeleteBackward ();
		}
		else if ( event.mKey == '\r' ) {
			this->Return ();
		}
	}
}

//----------------------------------------------------------------//
void VEXOTextInput::Hide () {

	if ( !this->mShown ) return;
	this->mShown = false;
	this->mDelegate = nullptr;
	this->StopTyping ();
}

//----------------------------------------------------------------//
// The field gives up the keyboard unless the delegate says no.
void VEXOTextInput::Return () {

	if ( this->mShown && this->mDelegate && this->mDelegate->ShouldReturn ()) {
		this->Hide ();
	}
}

//----------------------------------------------------------------//
void VEXOTextInput::Show ( const std::string& text, const Traits& traits, Delegate* delegate ) {

	this->mText = text;
	this->mTraits = traits;
	this->mDelegate = delegate;
	if ( !this->mShown ) {
		this->mShown = true;
		this->StartTyping ();
	}
}

//----------------------------------------------------------------//
void VEXOTextInput::Type ( const std::string& text ) {

	if ( !text.empty ()) {
		this->Edit ( UTF16Length ( this->mText ), 0, text );
	}
}

//----------------------------------------------------------------//
size_t VEXOTextInput::UTF16Length ( const std::string& text ) {

	size_t units = 0;
	for ( size_t index = 0; index < text.size (); ) {
		size_t sequenceUnits;
		index += SequenceAt ( text, index, sequenceUnits );
		units += sequenceUnits;
	}
	return units;
}
