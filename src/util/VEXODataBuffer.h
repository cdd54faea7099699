// VEXODataBuffer: a byte buffer that several threads may share. Engine code
// reads its bytes between Lock and Unlock; every other operation takes the
// buffer's lock itself.
#pragma once

#include "core/VEXOLuaObject.h"
#include "foundation/TQLeanArray.h"

#include <cstdint>
#include <mutex>

class TQStreamReader;

class VEXODataBuffer : public virtual VEXOLuaObject {
public:
	VEXODataBuffer ();
	~VEXODataBuffer () override;

	// Replaces the contents by what the reader makes of them. False when the
	// reader met malformed data; the contents are then left as they were.
	bool			Decode				( TQStreamReader& reader );
	// Inflates the contents in place with zlib's window bits (-15: raw deflate).
	bool			Inflate				( int windowBits );
	// Replaces the contents by a copy of the bytes; a size of 0 empties the buffer.
	void			Load				( const void* bytes, uint32_t size );
	// Replaces the contents by the whole file of the virtual file system;
	// false (contents unchanged) when it cannot be opened.
	bool			LoadFile			( const char* fileName );
	// Holds the lock until Unlock; the bytes stay valid until then.
	void			Lock				( const void** bytes, uint32_t* size );
	const char*		TypeName			() const override { return "VEXODataBuffer"; }
	void			Unlock				();

private:
	std::mutex						mMutex;
	TQLeanArray < unsigned char >	mBytes;
};
