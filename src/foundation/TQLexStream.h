// TQLexStream: a read-only view of another stream that counts lines as bytes
// pass, also when the tokenizer backs up, so tokens carry exact line numbers.
#pragma once

#include "foundation/TQStream.h"

class TQLexStream : public TQStream {
public:
	int32_t			GetLineNumber	() const { return this->mLineNumber; }
	// Reads one byte, counting a line feed; 0 when nothing could be read.
	uint8_t			ReadByte		();
	// Attaches to a source; the line number is kept.
	void			SetStream		( TQStream* source ) { this->mSource = source; }
	// Steps back one byte, uncounting a line feed; false when the source cannot seek back.
	bool			UnreadByte		();

	uint32_t		GetCaps			() override;
	uint32_t		GetCursor		() override;
	uint32_t		GetLength		() override;
	uint32_t		ReadBytes		( void* buffer, uint32_t size ) override;
	// Walks byte by byte to the position so lines stay counted; -1 when it cannot get there.
	int				SetCursor		( uint32_t position ) override;

private:
	bool			ReadCountedByte	( uint8_t& byte );

	TQStream*		mSource = nullptr;
	int32_t			mLineNumber = 1;
};
