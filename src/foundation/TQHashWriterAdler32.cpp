// TQHashWriterAdler32: zlib's running Adler-32.
#include "foundation/TQHashWriterAdler32.h"

#include <zlib.h>

//----------------------------------------------------------------//
TQHashWriterAdler32::~TQHashWriterAdler32 () {

	this->Close ();
}

//----------------------------------------------------------------//
void TQHashWriterAdler32::HashFinal () {
}

//----------------------------------------------------------------//
void TQHashWriterAdler32::HashInit () {

	this->mValue = 1;
	this->mResult [ 0 ] = 0;
	this->mResult [ 1 ] = 0;
	this->mResult [ 2 ] = 0;
	this->mResult [ 3 ] = 1;
}

//----------------------------------------------------------------//
uint32_t TQHashWriterAdler32::GetBlockSize () {

	return 1;
}

//----------------------------------------------------------------//
uint32_t TQHashWriterAdler32::GetChecksum () {

	return this->mValue;
}

//----------------------------------------------------------------//
const uint8_t* TQHashWriterAdler32::GetHash () {

	return this->mResult;
}

//----------------------------------------------------------------//
uint32_t TQHashWriterAdler32::GetHashSize () {

	return 4;
}

//----------------------------------------------------------------//
void TQHashWriterAdler32::HashBytes ( const void* buffer, uint32_t size ) {

	this->mValue = ( uint32_t )adler32 ( this->mValue, ( const Bytef* )buffer, size );
	this->mResult [ 0 ] = ( uint8_t )( this->mValue >> 24 );
	this->mResult [ 1 ] = ( uint8_t )( this->mValue >> 16 );
	this->mResult [ 2 ] = ( uint8_t )( this->mValue >> 8 );
	this->mResult [ 3 ] = ( uint8_t )this->mValue;
}
