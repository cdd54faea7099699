// VEXOMailComposer: mailto URIs and the fake.
#include "platform/VEXOMailComposer.h"

namespace {

//----------------------------------------------------------------//
// Unreserved characters stay; every other byte is escaped, "@" included in
// a recipient so that nothing in it can end the address part.
std::string PercentEncode ( const std::string& text ) {

	static const char hex [] = "0123456789ABCDEF";
	std::string encoded;
	// The unsigned type matters: with a signed char, bytes above 0x7F would be negative and index
	// outside the hex table.
	for ( unsigned char c : text ) {
		bool unreserved = ( c >= 'A' && c <= 'Z' ) || ( c >= 'a' && c <= 'z' ) || ( c >= '0' && c <= '9' ) || c == '-' || c == '.' || c == '_' || c == '~';
		if ( unreserved ) {
			encoded += ( char )c;
		}
		else {
			encoded += '%';
			// High four bits first, then the low four: "@" is 0x40 and becomes "%40". A character
			// of several UTF-8 bytes gets one escape per byte.
			encoded += hex [ c >> 4 ];
			encoded += hex [ c & 0x0f ];
		}
	}
	return encoded;
}

} // namespace

//----------------------------------------------------------------//
std::string VEXOMailComposer::MailtoURI ( const VEXOMail& mail ) {

	std::string uri = "mailto:";
	for ( size_t i = 0; i < mail.mRecipients.size (); ++i ) {
		// The separating comma is added outside the encoding, while a comma within a recipient
		// becomes "%2C", so the two cannot be confused.
		uri += ( i ? "," : "" ) + PercentEncode ( mail.mRecipients [ i ]);
	}
	// Both fields are written even when empty: a blank message gives "mailto:?subject=&body=". An
	// "&" in the subject is escaped and cannot start a new field.
	uri += "?subject=" + PercentEncode ( mail.mSubject );
	uri += "&body=" + PercentEncode ( mail.mBody );
	return uri;
}

//----------------------------------------------------------------//
void VEXOMailComposerFake::Compose ( const VEXOMail& mail, FinishHandler onFinish ) {

	this->mMails.push_back ( mail );
	this->mOnFinish = std::move ( onFinish );
}

//----------------------------------------------------------------//
bool VEXOMailComposerFake::Finish ( const std::string& error ) {

	if ( !this->mOnFinish ) return false;
	FinishHandler onFinish = std::move ( this->mOnFinish );
	// Emptied explicitly, since a moved-from std::function has an unspecified value; a second
	// Finish then returns false.
	this->mOnFinish = nullptr;
	this->mRunLoop.Post ([ onFinish, error ]() { onFinish ( error ); }, 0.0, this );
	return true;
}

//----------------------------------------------------------------//
VEXOMailComposerFake::~VEXOMailComposerFake () {
	this->mRunLoop.CancelOwner ( this );
}
