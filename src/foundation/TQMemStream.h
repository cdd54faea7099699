// TQMemStream: a growable stream in main memory, kept in equal chunks that
// never move once allocated, so growth never copies the bytes written. The
// table of chunk pointers grows geometrically, so a stream of n bytes costs
// time linear in n however small its pieces.
#pragma once

#include "foundation/TQStream.h"

class TQMemStream : public TQStream {
public:
	static const uint32_t DEFAULT_CHUNK_SIZE = 2048;

					TQMemStream		() = default;
					~TQMemStream	() override;
					TQMemStream		( const TQMemStream& ) = delete;
	TQMemStream&	operator=		( const TQMemStream& ) = delete;
	// Takes the other's chunks, chunk size, cursor and length without
	// copying a byte; the other is left empty, its chunk size kept.
	TQMemStream&	operator=		( TQMemStream&& other ) noexcept;

	// Frees every chunk; cursor and length become 0, the chunk size stays.
	void			Clear			();
	uint32_t		GetChunkCount	() const { return this->mChunkCount; }
	uint32_t		GetChunkSize	() const { return this->mChunkSize; }
	// True once a write kept only part of its bytes for lack of memory (or
	// of 32-bit positions), until the next Clear.
	bool			HasRunShort		() const { return this->mRanShort; }
	// Makes room for length bytes without changing the length; false when out of memory.
	bool			Reserve			( uint32_t length );
	// Clears the stream and sets a new chunk size (0 is taken as the default).
	void			SetChunkSize	( uint32_t chunkSize );
	// The whole contents as a string; the cursor does not move.
	STLString		ToString		();

	uint32_t		GetCaps			() override;
	uint32_t		GetCursor		() override;
	uint32_t		GetLength		() override;
	uint32_t		ReadBytes		( void* buffer, uint32_t size ) override;
	int				SetCursor		( uint32_t position ) override;
	uint32_t		WriteBytes		( const void* buffer, uint32_t size ) override;

private:
	// Moves the cursor size bytes on, handing copy each chunk's part in turn
	// (the chunk bytes at the cursor, the bytes done so far, the span).
	template < typename COPY >
	void			WalkChunks		( uint32_t size, COPY copy );
	// Room in the chunk table for count entries; false when out of memory.
	bool			ReserveTable	( uint32_t count );

	uint32_t		mChunkSize = DEFAULT_CHUNK_SIZE;
	uint32_t		mChunkCount = 0;
	uint32_t		mTableSize = 0;		// entries the chunk table has room for
	uint8_t**		mChunks = nullptr;
	uint32_t		mCursor = 0;
	uint32_t		mLength = 0;
	bool			mRanShort = false;
};
