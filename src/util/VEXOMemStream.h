// VEXOMemStream: a growable Lua stream in memory, kept in equal chunks.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQMemStream.h"
#include "util/VEXOStream.h"

class VEXOMemStream : public VEXOStream {
	VEXO_LUA_CLASS
public:
	static const uint32_t DEFAULT_CHUNK_SIZE = TQMemStream::DEFAULT_CHUNK_SIZE;

	//----------------------------------------------------------------//
					VEXOMemStream		();
					~VEXOMemStream		() override;

	void			Close				();
	// False, and the stream stays closed, for a chunk size of 0.
	bool			Open				( uint32_t reserve, uint32_t chunkSize );

private:
	TQMemStream		mMemStream;
};
