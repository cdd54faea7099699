// TQHashWriterCRC32: the standard CRC-32 as a hash writer, computed either
// with the engine's own table or through zlib; both give the same value.
#pragma once

#include "foundation/TQHashWriter.h"

class TQHashWriterCRC32 : public TQHashWriter {
public:
	enum {
		MODE_TABLE	= 0,
		MODE_ZLIB	= 1,
	};

						~TQHashWriterCRC32	() override;

	void				SetMode				( uint32_t mode ) { this->mMode = mode; }

	void				HashFinal			() override;
	void				HashInit			() override;
	uint32_t			GetBlockSize		() override;
	uint32_t			GetChecksum			() override;
	const uint8_t*		GetHash				() override;
	uint32_t			GetHashSize			() override;
	void				HashBytes			( const void* buffer, uint32_t size ) override;

private:
	uint32_t			mMode = MODE_TABLE;
	uint32_t			mValue = 0;
	uint8_t				mResult [ 4 ] = {};
};
