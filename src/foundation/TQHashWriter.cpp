// TQHashWriter: the stream plumbing shared by every hash, and HMAC on top of
// the algorithm slots.
#include "foundation/TQHashWriter.h"

#include <openssl/crypto.h>

#include <cstring>

//----------------------------------------------------------------//
TQHashWriter::TQHashWriter ( uint32_t blockSize, uint32_t hashSize ) :
	mBlockSize ( blockSize ),
	mHashSize ( hashSize ) {
}

//----------------------------------------------------------------//
TQHashWriter::~TQHashWriter () {

	// The subclass's algorithm is gone by now, so there is no result to finish:
	// only the key needs to go.
	this->FreeKey ();
}

//----------------------------------------------------------------//
bool TQHashWriter::Begin ( TQStream* destination ) {

	this->Close ();
	this->HashInit ();
	this->mDestination = destination;
	this->mIsOpen = true;
	return true;
}

//----------------------------------------------------------------//
void TQHashWriter::Close () {

	if ( this->mIsOpen ) {
		this->HashFinal ();

		if ( this->mKeyBlock ) {
			uint8_t inner [ MAX_HASH_SIZE ];
			uint32_t innerSize = this->GetHashSize ();
			memcpy ( inner, this->GetHash (), innerSize );

			this->HashInit ();
			this->HashPad ( 0x5C );
			this->HashBytes ( inner, innerSize );
			this->HashFinal ();
			OPENSSL_cleanse ( inner, sizeof ( inner ));
		}
	}
	this->FreeKey ();
	this->mIsOpen = false;
	TQStreamWriter::Close ();
}

//----------------------------------------------------------------//
void TQHashWriter::FreeKey () {

	if ( this->mKeyBlock ) {
		OPENSSL_cleanse ( this->mKeyBlock, this->GetBlockSize ());
		delete[] this->mKeyBlock;
		this->mKeyBlock = nullptr;
	}
}

//----------------------------------------------------------------//
uint32_t TQHashWriter::GetCaps () {

	return this->mIsOpen ? CAN_WRITE : 0;
}

//----------------------------------------------------------------//
uint32_t TQHashWriter::GetChecksum () {

	return 0;
}

//----------------------------------------------------------------//
uint32_t TQHashWriter::GetCursor () {

	return 0;
}

//----------------------------------------------------------------//
uint32_t TQHashWriter::GetLength () {

	return 0;
}

//----------------------------------------------------------------//
void TQHashWriter::HashPad ( uint8_t pad ) {

	uint8_t block [ MAX_BLOCK_SIZE ];
	uint32_t blockSize = this->GetBlockSize ();
	for ( uint32_t i = 0; i < blockSize; ++i ) {
		block [ i ] = this->mKeyBlock [ i ] ^ pad;
	}
	this->HashBytes ( block, blockSize );
	OPENSSL_cleanse ( block, sizeof ( block ));
}

//----------------------------------------------------------------//
bool TQHashWriter::Open () {

	return this->Begin ( nullptr );
}

//----------------------------------------------------------------//
bool TQHashWriter::Open ( TQStream& destination ) {

	return this->Begin ( &destination );
}

//----------------------------------------------------------------//
void TQHashWriter::SetHMACKey ( const void* key, uint32_t size ) {

	if ( !this->mIsOpen ) return;
	this->FreeKey ();

	uint32_t blockSize = this->GetBlockSize ();
	this->mKeyBlock = new uint8_t [ blockSize ]();

	if ( size > blockSize ) {
		// A key longer than a block is replaced by its own digest, taken before
		// the algorithm starts afresh and clears its result. The checksums' result
		// is longer than their one-byte block: only the block's worth is kept.
		this->HashInit ();
		this->HashBytes ( key, size );
		this->HashFinal ();
		uint32_t hashSize = this->GetHashSize ();
		memcpy ( this->mKeyBlock, this->GetHash (), hashSize < blockSize ? hashSize : blockSize );
		this->HashInit ();
	}
	else if ( size ) {
		memcpy ( this->mKeyBlock, key, size );
	}
	this->HashPad ( 0x36 );
}

//----------------------------------------------------------------//
uint32_t TQHashWriter::WriteBytes ( const void* buffer, uint32_t size ) {

	if ( !this->mIsOpen ) return 0;

	if ( this->mDestination ) {
		size = this->mDestination->WriteBytes ( buffer, size );
	}
	if ( size ) {
		this->HashBytes ( buffer, size );
	}
	return size;
}
