// TQHashWriterWhirlpool: the Whirlpool hash as a hash writer.
#pragma once

#include "foundation/TQHashWriter.h"
#include "foundation/TQWhirlpool.h"

class TQHashWriterWhirlpool : public TQHashWriter {
public:
						~TQHashWriterWhirlpool	() override;

	void				HashFinal				() override;
	void				HashInit				() override;
	uint32_t			GetBlockSize			() override;
	const uint8_t*		GetHash					() override;
	uint32_t			GetHashSize				() override;
	void				HashBytes				( const void* buffer, uint32_t size ) override;

private:
	TQWhirlpool			mState;
	uint8_t				mResult [ TQWhirlpool::DIGEST_SIZE ] = {};
};
