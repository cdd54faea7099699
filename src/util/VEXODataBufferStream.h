// VEXODataBufferStream: a Lua stream over the bytes of a data buffer, read
// and overwritten in place. While open it holds the buffer's lock, so the
// bytes cannot move or change under it; the buffer never grows through it.
#pragma once

#include "foundation/TQByteStream.h"
#include "util/VEXOStream.h"

class VEXODataBuffer;

class VEXODataBufferStream : public VEXOStream {
public:

	//----------------------------------------------------------------//
					VEXODataBufferStream	();
					~VEXODataBufferStream	() override;

	void			Close					();
	VEXODataBuffer*	GetDataBuffer			() const { return this->mDataBuffer; }
	void			Open					( VEXODataBuffer& dataBuffer );

	// Lua-facing
	VEXOLuaClass*	GetLuaClass				() override;
	void			RegisterLuaFuncs		( VEXOLuaState& state ) override;
	const char*		TypeName				() const override { return "VEXODataBufferStream"; }

private:
	TQByteStream	mByteStream;
	VEXODataBuffer*	mDataBuffer = nullptr;

	static int		_close					( lua_State* L );
	static int		_open					( lua_State* L );
};
