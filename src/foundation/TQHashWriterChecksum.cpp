// TQHashWriterChecksum: the result slots of a 32-bit checksum.
#include "foundation/TQHashWriterChecksum.h"

//----------------------------------------------------------------//
TQHashWriterChecksum::TQHashWriterChecksum ( uint32_t initialValue, Update update ) :
	TQHashWriter ( 1, 4 ),
	mInitialValue ( initialValue ),
	mUpdate ( update ),
	mValue ( initialValue ) {

	// Makes GetHash agree with GetChecksum before the first Open: a starting value of 1 reads as
	// 00 00 00 01.
	this->StoreResult ();
}

//----------------------------------------------------------------//
TQHashWriterChecksum::~TQHashWriterChecksum () {

	// Close calls the virtual hash steps, so it must run while this class still exists; in the
	// base destructor they would be pure.
	this->Close ();
}

//----------------------------------------------------------------//
void TQHashWriterChecksum::HashFinal () {
}

//----------------------------------------------------------------//
void TQHashWriterChecksum::HashInit () {

	this->mValue = this->mInitialValue;
	// Overwrites the previous result, so the base class copies the inner HMAC result before it
	// starts the outer pass.
	this->StoreResult ();
}

//----------------------------------------------------------------//
uint32_t TQHashWriterChecksum::GetChecksum () {

	return this->mValue;
}

//----------------------------------------------------------------//
void TQHashWriterChecksum::HashBytes ( const void* buffer, uint32_t size ) {

	// The value is complete after each update, which is why HashFinal has nothing left to do.
	this->mValue = this->mUpdate ( this->mValue, static_cast < const uint8_t* >( buffer ), size );
	this->StoreResult ();
}

//----------------------------------------------------------------//
void TQHashWriterChecksum::StoreResult () {

	// Shifting fixes the byte order whatever the machine's own: 0x12345678 is stored as 12 34 56
	// 78.
	this->mResult [ 0 ] = ( uint8_t )( this->mValue >> 24 );
	this->mResult [ 1 ] = ( uint8_t )( this->mValue >> 16 );
	this->mResult [ 2 ] = ( uint8_t )( this->mValue >> 8 );
	this->mResult [ 3 ] = ( uint8_t )this->mValue;
}
