// TQHexWriter: encodes the bytes written as lower-case hex digits into a
// destination stream.
#pragma once

#include "foundation/TQStreamWriter.h"

class TQHexWriter : public TQStreamWriter {
public:
	uint32_t		WriteBytes		( const void* buffer, uint32_t size ) override;
};
