// TQBase64Writer: encodes the bytes written into base64 text in a
// destination stream; closing writes the padded last group.
#pragma once

#include "foundation/TQBase64Codec.h"
#include "foundation/TQStreamWriter.h"

class TQBase64Writer : public TQStreamWriter {
public:
					TQBase64Writer		() = default;
					~TQBase64Writer		() override;

	void			Close				() override;
	uint32_t		WriteBytes			( const void* buffer, uint32_t size ) override;

private:
	TQBase64Codec	mCodec;
	uint8_t			mPending [ 3 ] = {};
	uint32_t		mPendingCount = 0;
};
