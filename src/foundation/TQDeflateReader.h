// TQDeflateReader: inflates a source stream as it is read. Output is made in
// 2048-byte chunks, the last two kept, so small steps back are free; seeking
// further back restarts inflation from the start of the compressed data.
#pragma once

#include "foundation/TQStreamReader.h"

#include <zlib.h>

class TQDeflateReader : public TQStreamReader {
public:
	static const int DEFAULT_WBITS = -15;

					TQDeflateReader		();
					~TQDeflateReader	() override;
					TQDeflateReader		( const TQDeflateReader& ) = delete;
	TQDeflateReader& operator=			( const TQDeflateReader& ) = delete;

	// zlib's window bits, set before Open: -8 to -15 raw, 8 to 15 zlib, +16 gzip.
	void			SetWindowBits		( int windowBits ) { this->mWindowBits = windowBits; }
	// The zlib code that ended the output early, or Z_OK.
	int				GetError			() const { return this->mError; }

	void			Close				() override;
	bool			HasError			() const override { return this->mError != Z_OK; }
	// False when zlib cannot start with the window bits; the reader stays closed.
	bool			Open				( TQStream& source ) override;

	// How far the output is known: its whole length once the end was met.
	uint32_t		GetLength			() override;
	bool			IsAtEnd				() override;
	uint32_t		ReadBytes			( void* buffer, uint32_t size ) override;
	int				SetCursor			( uint32_t position ) override;

private:
	static const uint32_t CHUNK_SIZE = 2048;

	struct Chunk {
		int64_t		mIndex;
		uint32_t	mStart;
		uint32_t	mSize;
		uint8_t*	mData;
	};

	bool			AffirmChunk			( uint32_t index );
	void			InflateChunk		( Chunk& chunk, uint32_t index );
	void			SetError			( int code );

	uint32_t		mKnownLength = 0;
	bool			mAtEndOfOutput = false;
	uint32_t		mFurthest = 0;
	z_stream		mZStream;
	int				mWindowBits = DEFAULT_WBITS;
	int				mError = Z_OK;
	uint32_t		mNextChunk = 0;
	uint8_t*		mInput = nullptr;
	uint8_t*		mCache = nullptr;
	Chunk			mChunks [ 2 ];
};
