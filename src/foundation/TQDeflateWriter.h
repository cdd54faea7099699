// TQDeflateWriter: compresses the bytes written into a destination stream;
// closing finishes the compressed data.
#pragma once

#include "foundation/TQStreamWriter.h"

#include <zlib.h>

class TQDeflateWriter : public TQStreamWriter {
public:
	static const int DEFAULT_LEVEL = 9;
	static const int DEFAULT_WBITS = -15;

					TQDeflateWriter		();
					~TQDeflateWriter	() override;
					TQDeflateWriter		( const TQDeflateWriter& ) = delete;
	TQDeflateWriter& operator=			( const TQDeflateWriter& ) = delete;

	// Both are set before Open; window bits as zlib's: -8 to -15 raw, 8 to 15 zlib, +16 gzip.
	void			SetCompressionLevel	( int level ) { this->mCompressionLevel = level; }
	void			SetWindowBits		( int windowBits ) { this->mWindowBits = windowBits; }

	void			Close				() override;
	// False when zlib cannot start with the level and window bits; the writer stays closed.
	bool			Open				( TQStream& destination ) override;
	uint32_t		WriteBytes			( const void* buffer, uint32_t size ) override;

private:
	uint32_t		Deflate				( const void* buffer, uint32_t size );

	z_stream		mZStream;
	int				mCompressionLevel = DEFAULT_LEVEL;
	int				mWindowBits = DEFAULT_WBITS;
};
