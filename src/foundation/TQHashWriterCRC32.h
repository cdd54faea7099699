// TQHashWriterCRC32: the standard CRC-32 as a hash writer, computed either
// with the engine's own table or through zlib; both give the same value.
#pragma once

#include "foundation/TQHashWriterChecksum.h"

class TQHashWriterCRC32 : public TQHashWriterChecksum {
public:
	enum {
		MODE_TABLE	= 0,
		MODE_ZLIB	= 1,
	};

						TQHashWriterCRC32	();

	void				SetMode				( uint32_t mode );
};
