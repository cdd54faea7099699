// TQBase64Reader: decodes base64 text from a source stream as it is read.
// Each 4-character group maps to 3 bytes at a fixed place, so the reader
// seeks anywhere in the decoded data when its source can seek.
#pragma once

#include "foundation/TQBase64Codec.h"
#include "foundation/TQStreamReader.h"

class TQBase64Reader : public TQStreamReader {
public:
					TQBase64Reader		() : TQStreamReader ( CAN_READ | CAN_SEEK ) {}
					~TQBase64Reader		() override;

	void			Close				() override;

	// The decoded length is not tracked: 0, and never at the end. The end of the
	// data shows as a short read.
	uint32_t		GetLength			() override;
	bool			IsAtEnd				() override;
	uint32_t		ReadBytes			( void* buffer, uint32_t size ) override;
	int				SetCursor			( uint32_t position ) override;

private:
	bool			LoadGroup			( uint32_t group );

	TQBase64Codec	mCodec;
	uint8_t			mGroup [ 3 ] = {};
	int64_t			mGroupIndex = -1;
	uint32_t		mGroupSize = 0;
};
