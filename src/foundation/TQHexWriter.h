// TQHexWriter: encodes the bytes written as lower-case hex digits into a
// destination stream.
#pragma once

#include "foundation/TQStreamWriter.h"

class TQHexWriter : public TQStreamWriter {
public:
					TQHexWriter		() = default;
					~TQHexWriter	() override;

	void			Close			() override;
	bool			Open			( TQStream& destination ) override;

	uint32_t		GetCaps			() override;
	// Both count the bytes encoded.
	uint32_t		GetCursor		() override;
	uint32_t		GetLength		() override;
	uint32_t		WriteBytes		( const void* buffer, uint32_t size ) override;

private:
	TQStream*		mDestination = nullptr;
	uint32_t		mCount = 0;
};
