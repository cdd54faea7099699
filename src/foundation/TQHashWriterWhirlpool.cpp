// TQHashWriterWhirlpool: the engine's own Whirlpool behind the writer slots.
#include "foundation/TQHashWriterWhirlpool.h"

#include <openssl/crypto.h>

#include <cstring>

//----------------------------------------------------------------//
TQHashWriterWhirlpool::TQHashWriterWhirlpool () :
	TQHashWriter ( TQWhirlpool::BLOCK_SIZE, TQWhirlpool::DIGEST_SIZE ) {
}

//----------------------------------------------------------------//
TQHashWriterWhirlpool::~TQHashWriterWhirlpool () {

	// Comes before the wipe because finishing a keyed hash still runs the outer HMAC pass through
	// mState, and belongs here because the base destructor can no longer reach these overrides.
	this->Close ();
	// The state may hold keyed HMAC material.
	OPENSSL_cleanse ( &this->mState, sizeof ( this->mState ));
}

//----------------------------------------------------------------//
void TQHashWriterWhirlpool::HashFinal () {

	this->mState.Finalize ( this->mResult );
}

//----------------------------------------------------------------//
void TQHashWriterWhirlpool::HashInit () {

	// GetHash reads as zeros until the hash is finished. The base class copies an inner HMAC
	// digest, or the digest of an overlong key, before it gets here again.
	memset ( this->mResult, 0, sizeof ( this->mResult ));
	this->mState.Init ();
}

//----------------------------------------------------------------//
void TQHashWriterWhirlpool::HashBytes ( const void* buffer, uint32_t size ) {

	this->mState.Add ( buffer, size );
}
