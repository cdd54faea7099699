// TQStream: the abstract byte stream every transfer in the engine goes
// through (memory, files, codecs, hashes), with the shared helpers built on
// its few virtual operations.
#pragma once

#include "foundation/STLString.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>

// Seek origins are the C library's SEEK_SET (0), SEEK_CUR (1) and SEEK_END (2).
class TQStream {
public:
	enum {
		CAN_READ	= 0x01,
		CAN_WRITE	= 0x02,
		CAN_SEEK	= 0x04,
	};

	static const uint32_t UNKNOWN_SIZE = 0xFFFFFFFF;

	virtual				~TQStream		() = default;

	// False when bytes written before could not all reach what lies behind
	// the stream (a full disk, a file-size limit).
	virtual bool		Flush			();
	// 0 when the stream is closed or has nothing behind it.
	virtual uint32_t	GetCaps			() = 0;
	virtual uint32_t	GetCursor		() = 0;
	// UNKNOWN_SIZE when the stream cannot tell.
	virtual uint32_t	GetLength		();
	virtual bool		IsAtEnd			();
	virtual uint32_t	ReadBytes		( void* buffer, uint32_t size );
	// Moves to an absolute position without checking it: callers go through Seek.
	virtual int			SetCursor		( uint32_t position );
	virtual uint32_t	WriteBytes		( const void* buffer, uint32_t size );

	// Reads without moving the cursor; needs both read and seek so no byte is lost.
	uint32_t			PeekBytes		( void* buffer, uint32_t size );
	uint32_t			Print			( const char* format, ... ) __attribute__ (( format ( printf, 2, 3 )));
	uint32_t			PrintVar		( const char* format, va_list args );
	bool				ReadBool		( bool value );
	// Reads up to limit bytes, or to the end, growing by what really arrives:
	// a length a header claims never sizes an allocation. Memory that runs
	// short ends it early. A whole file is read with TQFileStream::ReadWhole.
	STLString			ReadRest		( uint32_t limit = UNKNOWN_SIZE );
	// Reads up to size bytes; the text ends at the first zero byte.
	STLString			ReadString		( uint32_t size );
	// Returns 0 on success, -1 (cursor unchanged) when the target is out of reach.
	int					Seek			( long offset, int origin );
	// Copies the rest of the source here; returns the bytes written.
	uint32_t			WriteStream		( TQStream& source );
	uint32_t			WriteStream		( TQStream& source, uint32_t size );

	// Reads one value in the machine's byte order; a short read gives the default.
	template < typename TYPE >
	TYPE Read ( TYPE value ) {
		TYPE result;
		if ( this->ReadBytes ( &result, sizeof ( TYPE )) == sizeof ( TYPE )) {
			return result;
		}
		return value;
	}

	// Writes one value in the machine's byte order; returns the bytes written.
	template < typename TYPE >
	uint32_t Write ( const TYPE& value ) {
		return this->WriteBytes ( &value, sizeof ( TYPE ));
	}
};
