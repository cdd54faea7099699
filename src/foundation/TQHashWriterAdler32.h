// TQHashWriterAdler32: the Adler-32 checksum as a hash writer; the result
// bytes hold the value big-endian.
#pragma once

#include "foundation/TQHashWriterChecksum.h"

class TQHashWriterAdler32 : public TQHashWriterChecksum {
public:
	TQHashWriterAdler32 ();
};
