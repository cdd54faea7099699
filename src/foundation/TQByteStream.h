// TQByteStream: a stream over a buffer the caller owns and keeps alive; reads
// stop at the readable length, writes at the capacity.
#pragma once

#include "foundation/TQStream.h"

class TQByteStream : public TQStream {
public:
	const void*		GetBuffer		() const { return this->mBuffer; }
	uint32_t		GetCapacity		() const { return this->mCapacity; }
	// A read-only buffer: writes are refused.
	void			SetBuffer		( const void* buffer, uint32_t length );
	void			SetBuffer		( void* buffer, uint32_t capacity, uint32_t length );
	// The readable length, kept within the capacity.
	void			SetLength		( uint32_t length );

	uint32_t		GetCaps			() override;
	uint32_t		GetCursor		() override;
	uint32_t		GetLength		() override;
	uint32_t		ReadBytes		( void* buffer, uint32_t size ) override;
	int				SetCursor		( uint32_t position ) override;
	uint32_t		WriteBytes		( const void* buffer, uint32_t size ) override;

private:
	uint8_t*		mBuffer = nullptr;
	uint32_t		mCursor = 0;
	uint32_t		mLength = 0;
	uint32_t		mCapacity = 0;
	bool			mReadOnly = false;
};
