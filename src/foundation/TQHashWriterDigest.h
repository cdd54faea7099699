// TQHashWriterDigest: a hash writer over one of the crypto library's message
// digests; the named writers below only pick the digest and its block size.
#pragma once

#include "foundation/TQHashWriter.h"

#include <openssl/evp.h>

// Runs the base class's hash steps on one OpenSSL context, which HashInit restarts for each new
// hash and again for the outer HMAC pass. The constructor takes the result size from the digest
// itself, while each named writer supplies the block size to which an HMAC key is padded.
class TQHashWriterDigest : public TQHashWriter {
public:
						~TQHashWriterDigest		() override;
						// A copy would share mContext, and both destructors would free it.
						TQHashWriterDigest		( const TQHashWriterDigest& ) = delete;
	TQHashWriterDigest&	operator=				( const TQHashWriterDigest& ) = delete;

	void				HashFinal				() override;
	void				HashInit				() override;
	void				HashBytes				( const void* buffer, uint32_t size ) override;

protected:
						TQHashWriterDigest		( const EVP_MD* digest, uint32_t blockSize );

private:
	const EVP_MD*		mDigest;
	EVP_MD_CTX*			mContext;
};

class TQHashWriterMD5 : public TQHashWriterDigest {
public:
	TQHashWriterMD5 () : TQHashWriterDigest ( EVP_md5 (), 64 ) {}
};

class TQHashWriterSHA1 : public TQHashWriterDigest {
public:
	TQHashWriterSHA1 () : TQHashWriterDigest ( EVP_sha1 (), 64 ) {}
};

class TQHashWriterSHA224 : public TQHashWriterDigest {
public:
	TQHashWriterSHA224 () : TQHashWriterDigest ( EVP_sha224 (), 64 ) {}
};

class TQHashWriterSHA256 : public TQHashWriterDigest {
public:
	TQHashWriterSHA256 () : TQHashWriterDigest ( EVP_sha256 (), 64 ) {}
};

class TQHashWriterSHA384 : public TQHashWriterDigest {
public:
	// SHA-384 works on 128-byte blocks, not 64; a wrong size here would leave plain digests right
	// but change the HMACs.
	TQHashWriterSHA384 () : TQHashWriterDigest ( EVP_sha384 (), 128 ) {}
};

class TQHashWriterSHA512 : public TQHashWriterDigest {
public:
	TQHashWriterSHA512 () : TQHashWriterDigest ( EVP_sha512 (), 128 ) {}
};
