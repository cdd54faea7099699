// TQHashWriter: a write-only stream that digests every byte written to it and
// can pass the same bytes on to a destination, with optional HMAC keying.
// Each algorithm is a small subclass.
#pragma once

#include "foundation/TQStreamWriter.h"

#include <cstdint>

class TQHashWriter : public TQStreamWriter {
public:
	// The largest block and result sizes of any algorithm.
	static const uint32_t MAX_BLOCK_SIZE	= 128;
	static const uint32_t MAX_HASH_SIZE		= 64;

						~TQHashWriter	() override;
						TQHashWriter	( const TQHashWriter& ) = delete;
	TQHashWriter&		operator=		( const TQHashWriter& ) = delete;

	// Finishes the hash (and its HMAC outer pass) and forgets the destination.
	// The result stays readable until the next Open.
	void				Close			() override;
	// Starts a new hash with no destination.
	bool				Open			();
	// Starts a new hash whose bytes are also written to the destination.
	bool				Open			( TQStream& destination ) override;
	// Only while open, before any data: bytes written earlier are hashed ahead of the key.
	void				SetHMACKey		( const void* key, uint32_t size );

	uint32_t			GetBlockSize	() const { return this->mBlockSize; }
	// The result of the last finished hash.
	const uint8_t*		GetHash			() const { return this->mResult; }
	uint32_t			GetHashSize		() const { return this->mHashSize; }

	// Each algorithm finishes into mResult.
	virtual void			HashFinal		() = 0;
	virtual void			HashInit		() = 0;
	// The result as a number for the checksum algorithms; 0 for the digests.
	virtual uint32_t		GetChecksum		();
	virtual void			HashBytes		( const void* buffer, uint32_t size ) = 0;

	uint32_t			GetCaps			() override;
	uint32_t			GetCursor		() override;
	uint32_t			GetLength		() override;
	// With a destination, only the bytes it accepted are hashed and counted.
	uint32_t			WriteBytes		( const void* buffer, uint32_t size ) override;

protected:
						TQHashWriter	( uint32_t blockSize, uint32_t hashSize );

	uint8_t				mResult [ MAX_HASH_SIZE ] = {};

private:
	uint32_t			mBlockSize;
	uint32_t			mHashSize;
	bool				mIsOpen = false;
	// The key zero-padded to the block size; wiped before it is freed.
	uint8_t*			mKeyBlock = nullptr;

	bool				Begin			( TQStream* destination );
	void				FreeKey			();
	void				HashPad			( uint8_t pad );
};
