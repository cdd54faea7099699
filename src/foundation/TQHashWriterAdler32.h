// TQHashWriterAdler32: the Adler-32 checksum as a hash writer; the result
// bytes hold the value big-endian.
#pragma once

#include "foundation/TQHashWriter.h"

class TQHashWriterAdler32 : public TQHashWriter {
public:
						~TQHashWriterAdler32	() override;

	void				HashFinal				() override;
	void				HashInit				() override;
	uint32_t			GetBlockSize			() override;
	uint32_t			GetChecksum				() override;
	const uint8_t*		GetHash					() override;
	uint32_t			GetHashSize				() override;
	void				HashBytes				( const void* buffer, uint32_t size ) override;

private:
	uint32_t			mValue = 1;
	uint8_t				mResult [ 4 ] = { 0, 0, 0, 1 };
};
