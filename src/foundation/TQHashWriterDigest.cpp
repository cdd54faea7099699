// TQHashWriterDigest: init, update and final of the crypto library's digest
// interface, with the result kept in the writer.
#include "foundation/TQHashWriterDigest.h"

#include <cstring>

//----------------------------------------------------------------//
TQHashWriterDigest::TQHashWriterDigest ( const EVP_MD* digest, uint32_t blockSize ) :
	TQHashWriter ( blockSize, ( uint32_t )EVP_MD_get_size ( digest )),
	mDigest ( digest ),
	mContext ( EVP_MD_CTX_new ()) {
}

//----------------------------------------------------------------//
TQHashWriterDigest::~TQHashWriterDigest () {

	this->Close ();
	// Freeing the context also wipes the digest's internal state.
	EVP_MD_CTX_free ( this->mContext );
}

//----------------------------------------------------------------//
void TQHashWriterDigest::HashFinal () {

	EVP_DigestFinal_ex ( this->mContext, this->mResult, nullptr );
}

//----------------------------------------------------------------//
void TQHashWriterDigest::HashInit () {

	memset ( this->mResult, 0, sizeof ( this->mResult ));
	EVP_DigestInit_ex ( this->mContext, this->mDigest, nullptr );
}

//----------------------------------------------------------------//
void TQHashWriterDigest::HashBytes ( const void* buffer, uint32_t size ) {

	EVP_DigestUpdate ( this->mContext, buffer, size );
}
