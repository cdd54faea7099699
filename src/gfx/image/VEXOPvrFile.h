// VEXOPvrFile: the header of a legacy (version 2) PVR texture file in memory
// and the plan of its upload: the GL format and type of its pixel type and
// the place and size of each mip level, all checked against the bytes at
// hand before any of them is read. It needs no GL context.
#pragma once

#include <cstddef>
#include <cstdint>

class VEXOPvrFile {
public:

	static constexpr uint32_t HEADER_SIZE	= 52;
	static constexpr uint32_t TAG			= 0x21525650;	// "PVR!"
	// Enough for a chain from 2^31 texels down to 1.
	static constexpr uint32_t MAX_LEVELS	= 32;

	// Byte offsets of the header fields read.
	enum {
		HEIGHT_OFFSET		= 4,
		WIDTH_OFFSET		= 8,
		MIPMAP_OFFSET		= 12,
		FLAGS_OFFSET		= 16,
		DATA_LENGTH_OFFSET	= 20,
		ALPHA_MASK_OFFSET	= 40,
		TAG_OFFSET			= 44,
	};

	struct Level {
		uint32_t	mWidth;
		uint32_t	mHeight;
		uint32_t	mOffset;	// from the start of the file
		uint32_t	mSize;
	};

	//----------------------------------------------------------------//
	// At least a header's worth of bytes carrying the tag.
	static bool		IsPVR			( const void* data, size_t size );
	// A little-endian field of a buffer known to hold a header.
	static uint32_t	ReadField		( const void* data, uint32_t offset );

	const Level&	GetLevel		( uint32_t index ) const { return this->mLevels [ index ]; }
	uint32_t		GetLevelCount	() const { return this->mLevelCount; }
	// Why the last Parse failed; empty after a success.
	const char*		GetError		() const { return this->mError; }
	uint32_t		GetGLFormat		() const { return this->mGLFormat; }
	uint32_t		GetGLType		() const { return this->mGLType; }
	uint32_t		GetHeight		() const { return this->mHeight; }
	uint32_t		GetTotalSize	() const { return this->mTotalSize; }
	uint32_t		GetWidth		() const { return this->mWidth; }
	bool			IsCompressed	() const { return this->mIsCompressed; }
	// False when the bytes are no PVR file, its pixel type is unknown, a side
	// is 0 or above maxDimension, or its levels do not fit in the data.
	bool			Parse			( const void* data, size_t size, uint32_t maxDimension );

private:
	bool			Fail			( const char* error );

	uint32_t		mWidth = 0;
	uint32_t		mHeight = 0;
	uint32_t		mGLFormat = 0;
	uint32_t		mGLType = 0;
	bool			mIsCompressed = false;
	uint32_t		mTotalSize = 0;
	uint32_t		mLevelCount = 0;
	Level			mLevels [ MAX_LEVELS ];
	const char*		mError = "";
};
