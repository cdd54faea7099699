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
	bool			Open				( TQStream& destination ) override;

	uint32_t		GetCaps				() override;
	// Both count the input bytes accepted.
	uint32_t		GetCursor			() override;
	uint32_t		GetLength			() override;
	uint32_t		WriteBytes			( const void* buffer, uint32_t size ) override;

private:
	TQStream*		mDestination = nullptr;
	uint32_t		mTotal = 0;
	TQBase64Codec	mCodec;
	uint8_t			mPending [ 3 ] = {};
	uint32_t		mPendingCount = 0;
};
