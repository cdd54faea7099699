// VEXOVertexBuffer: a block of vertex bytes that scripts fill value by value
// in the layout of a vertex format, measured by bless and drawn by meshes.
// GL reads the bytes when it makes a draw, which the GL thread may do later:
// once bound, they change or go only after the calls made so far.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaObject.h"
#include "foundation/TQBox.h"
#include "foundation/TQByteStream.h"
#include "foundation/TQLeanArray.h"

class VEXOVertexFormat;

class VEXOVertexBuffer : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOVertexBuffer	();
					~VEXOVertexBuffer	() override;

	// Makes the format and bytes the device's vertex format; false without
	// either.
	bool			Bind				();
	const TQBox&	GetBounds			() const { return this->mBounds; }
	const uint8_t*	GetBytes			() const { return this->mBytes.Data (); }
	uint32_t		GetBytesWritten		() { return this->mStream.GetLength (); }
	const VEXOVertexFormat* GetFormat	() const { return this->mFormat; }
	// Whole vertices written; 0 without a format.
	uint32_t		GetVertexCount		();
	bool			IsValid				();
	// False, and the buffer as it was, when the bytes cannot be had.
	bool			Reserve				( uint32_t size );
	void			SetFormat			( VEXOVertexFormat* format );

private:
	// Before the bytes change or go.
	void			ReclaimFromGL		();

	// The handler of writeInt8, writeInt16 and writeInt32: the low bytes of
	// every integer argument from 2 on, little-endian.
	template < typename TYPE >
	static int		WriteIntegers		( lua_State* L );

	VEXOVertexFormat*			mFormat = nullptr;
	TQLeanArray < uint8_t >		mBytes;
	TQByteStream				mStream;
	TQBox						mBounds;
	bool						mBound = false;		// since the bytes last changed
};
