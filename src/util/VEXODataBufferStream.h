// VEXODataBufferStream: a Lua stream over the bytes of a data buffer, read
// and overwritten in place. While open it holds the buffer, so its bytes
// cannot move or change size under the stream; the buffer never grows
// through it.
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

	// The byte stream over the held buffer's block; each read and write takes
	// the buffer's lock, so a background save never sees half a write.
	class LockedBytes : public TQStream {
	public:
		TQByteStream	mBytes;
		VEXODataBuffer*	mDataBuffer = nullptr;

		uint32_t	GetCaps			() override { return this->mBytes.GetCaps (); }
		uint32_t	GetCursor		() override { return this->mBytes.GetCursor (); }
		uint32_t	GetLength		() override { return this->mBytes.GetLength (); }
		uint32_t	ReadBytes		( void* buffer, uint32_t size ) override;
		int			SetCursor		( uint32_t position ) override { return this->mBytes.SetCursor ( position ); }
		uint32_t	WriteBytes		( const void* buffer, uint32_t size ) override;
	};

	LockedBytes		mLockedBytes;
	VEXODataBuffer*	mDataBuffer = nullptr;

	static int		_close					( lua_State* L );
	static int		_open					( lua_State* L );
};
