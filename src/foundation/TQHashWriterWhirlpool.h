// TQHashWriterWhirlpool: the Whirlpool hash as a hash writer.
#pragma once

#include "foundation/TQHashWriter.h"
#include "foundation/TQWhirlpool.h"

// Feeds the base class's init, update and final steps into one Whirlpool state held by value,
// which the destructor wipes after closing.
class TQHashWriterWhirlpool : public TQHashWriter {
public:
						TQHashWriterWhirlpool	();
						~TQHashWriterWhirlpool	() override;

	void				HashFinal				() override;
	void				HashInit				() override;
	void				HashBytes				( const void* buffer, uint32_t size ) override;

private:
	TQWhirlpool			mState;
};
