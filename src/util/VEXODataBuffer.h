// VEXODataBuffer: a byte buffer that several threads may share. Scripts fill
// it from strings and files, transform it in place (base64, hexadecimal,
// deflate), save it, and load or save it in the background on task threads.
// Engine code reads its bytes between Lock and Unlock; every other operation
// takes the buffer's lock itself. While a data-buffer stream holds it, its
// bytes keep their size and place: operations that would replace them are
// refused.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLockableBuffer.h"
#include "foundation/STLString.h"
#include "foundation/TQLeanArray.h"
#include "util/VEXOMutex.h"

#include <cstdint>

class TQStreamReader;
struct TQFileWriteReport;
class TQStreamWriter;

// Log messages of the data buffer, registered by VXHUtilContextInit.
enum {
	// A background load or save was handed a task queue that no thread runs.
	VEXODataBuffer_QueueNotRun		= 110,
};

class VEXODataBuffer : public VEXOLockableBuffer {
	VEXO_LUA_CLASS
public:

	enum {
		NO_INFLATE		= 0,
		FORCE_INFLATE	= 1,
		// Any other mode value acts like this one.
		INFLATE_ON_EXT	= 2,
	};

	static const int DEFAULT_COMPRESSION_LEVEL = 9;
	// Raw deflate with a 32 KB window.
	static const int DEFAULT_WINDOW_BITS = -15;

	//----------------------------------------------------------------//
					VEXODataBuffer		();
					~VEXODataBuffer		() override;

	// A data-buffer stream's hold, taken at its open and given back at its
	// close (several streams may hold one buffer). Reports the bytes, which
	// keep their place and size until the last hold is given back.
	void			AddStreamHold		( void** bytes, uint32_t* size );
	// True when the contents may be replaced; false, logged with the
	// script's trace, while a data-buffer stream holds them.
	bool			CheckReplaceable	( lua_State* L );
	// False, contents unchanged, while a stream holds the buffer.
	bool			Clear				();
	// Replaces the contents by what the reader makes of them. False when the
	// reader met malformed data, a stream holds the buffer or the memory for
	// the result cannot be had (failure then says so); the contents are then
	// left as they were.
	bool			Decode				( TQStreamReader& reader, STLString* failure = nullptr );
	// Replaces the contents by what the writer makes of them; false, contents
	// unchanged, while a stream holds the buffer or when the memory for the
	// result cannot be had (failure then says so).
	bool			Encode				( TQStreamWriter& writer, STLString* failure = nullptr );
	// Whether a load in this mode inflates the named file.
	static bool		InflatesOnLoad		( uint32_t inflateMode, const char* fileName );
	// Inflates the contents in place with zlib's window bits (-15: raw deflate).
	bool			Inflate				( int windowBits, STLString* failure = nullptr );
	// Ends in ".zip" or ".gz", in any case, and is longer than three characters.
	static bool		IsCompressedName	( const char* fileName );
	// Replaces the contents by a copy of the bytes; a size of 0 empties the
	// buffer. False, contents unchanged, while a stream holds the buffer or
	// when the copy cannot be had in memory.
	bool			Load				( const void* bytes, uint32_t size );
	// Replaces the contents by the whole file of the virtual file system,
	// read straight into the buffer's new storage (TQFileStream::ReadWhole);
	// false (contents unchanged) when it cannot be opened, fewer bytes arrive
	// than it claims, the memory cannot be had (failure then says why), or a
	// stream holds the buffer.
	bool			LoadFile			( const char* fileName, STLString* failure = nullptr );
	// Holds the lock until Unlock; the bytes stay valid until then.
	void			Lock				( const void** bytes, uint32_t* size ) override;
	void			RemoveStreamHold	();
	// Creates the missing folders and replaces the file whole through a
	// TQAtomicFileWriter; false, the old file left as it was and the report
	// given what went wrong, when the file cannot be written in full.
	bool			Save				( const char* fileName, TQFileWriteReport* report = nullptr );
	void			Unlock				() override;

private:

	enum Transform {
		BASE64_DECODE,
		BASE64_ENCODE,
		DEFLATE,
		HEX_DECODE,
		HEX_ENCODE,
		INFLATE,
	};

	// The six transforms share one handler: a string first argument selects
	// the string form, anything else the in-place form on a buffer.
	static int		RunTransform		( lua_State* L, Transform transform );
	// Load of a script's string at idx; false, logged, when it cannot be
	// copied (too long for the buffer's 32-bit size, or out of memory).
	bool			LoadLuaString		( VEXOLuaState& state, int idx );
	// Takes the bytes as the contents; false, bytes kept, while a stream
	// holds the buffer.
	bool			Replace				( TQLeanArray < unsigned char >& bytes );

	VEXOMutex						mMutex;
	TQLeanArray < unsigned char >	mBytes;
	// Guarded by the lock, like the bytes.
	uint32_t						mStreamHolds = 0;
};
