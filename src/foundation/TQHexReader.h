// TQHexReader: decodes pairs of hex digits from a source stream as it is read.
// A non-digit counts as 255 before the byte is formed; the data ends at a
// short read.
#pragma once

#include "foundation/TQStreamReader.h"

class TQHexReader : public TQStreamReader {
public:
					TQHexReader		() : TQStreamReader ( CAN_READ ) {}

	// Like the cursor, counts the bytes decoded.
	uint32_t		GetLength		() override;
	uint32_t		ReadBytes		( void* buffer, uint32_t size ) override;
};
