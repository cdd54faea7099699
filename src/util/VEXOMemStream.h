// VEXOMemStream: a growable Lua stream in memory, kept in equal chunks.
#pragma once

#include "foundation/TQMemStream.h"
#include "util/VEXOStream.h"

class VEXOMemStream : public VEXOStream {
public:
	static const uint32_t DEFAULT_CHUNK_SIZE = TQMemStream::DEFAULT_CHUNK_SIZE;

	//----------------------------------------------------------------//
					VEXOMemStream		();
					~VEXOMemStream		() override;

	void			Close				();
	// False, and the stream stays closed, for a chunk size of 0.
	bool			Open				( uint32_t reserve, uint32_t chunkSize );

	// Lua-facing
	VEXOLuaClass*	GetLuaClass			() override;
	void			RegisterLuaClass	( VEXOLuaState& state ) override;
	void			RegisterLuaFuncs	( VEXOLuaState& state ) override;
	const char*		TypeName			() const override { return "VEXOMemStream"; }

private:
	TQMemStream		mMemStream;

	static int		_close				( lua_State* L );
	static int		_getString			( lua_State* L );
	static int		_open				( lua_State* L );
};
