// TQHashWriterChecksum: a hash writer over a running 32-bit checksum; the
// result bytes hold the value big-endian. Each checksum only names its
// starting value and its update.
#pragma once

#include "foundation/TQHashWriter.h"

class TQHashWriterChecksum : public TQHashWriter {
public:
	// Continues a checksum over more bytes.
	typedef uint32_t ( *Update )( uint32_t value, const uint8_t* bytes, uint32_t size );

						~TQHashWriterChecksum	() override;

	void				HashFinal				() override;
	void				HashInit				() override;
	uint32_t			GetChecksum				() override;
	void				HashBytes				( const void* buffer, uint32_t size ) override;

protected:
						TQHashWriterChecksum	( uint32_t initialValue, Update update );

	void				SetUpdate				( Update update ) { this->mUpdate = update; }

private:
	void				StoreResult				();

	uint32_t			mInitialValue;
	Update				mUpdate;
	uint32_t			mValue;
};
