// VEXOPvrFile: pixel types, level sizes and the checks on them.
#include "gfx/image/VEXOPvrFile.h"

#include "foundation/TQGL.h"

#include <algorithm>

namespace {

struct PixelType {
	uint32_t	mType;			// the low byte of the header's flags
	uint32_t	mFormat;
	uint32_t	mAlphaFormat;	// compressed types with an alpha mask
	uint32_t	mGLType;		// 0 for compressed types
	uint32_t	mBitsPerPixel;
};

// Plain types are sized by what GL reads for them, never by the header's
// bits per pixel, so that a header cannot make an upload read past its data.
const PixelType PIXEL_TYPES [] = {
	{ 16,	TQGL_RGBA,								TQGL_RGBA,								TQGL_PIXEL_TYPE_UNSIGNED_SHORT_4_4_4_4,	16 },
	{ 17,	TQGL_RGBA,								TQGL_RGBA,								TQGL_PIXEL_TYPE_UNSIGNED_SHORT_5_5_5_1,	16 },
	{ 18,	TQGL_RGBA,								TQGL_RGBA,								TQGL_PIXEL_TYPE_UNSIGNED_BYTE,			32 },
	{ 19,	TQGL_RGB,								TQGL_RGB,								TQGL_PIXEL_TYPE_UNSIGNED_SHORT_5_6_5,	16 },
	{ 21,	TQGL_RGB,								TQGL_RGB,								TQGL_PIXEL_TYPE_UNSIGNED_BYTE,			24 },
	{ 22,	TQGL_LUMINANCE,							TQGL_LUMINANCE,							TQGL_PIXEL_TYPE_UNSIGNED_BYTE,			8 },
	{ 23,	TQGL_LUMINANCE_ALPHA,					TQGL_LUMINANCE_ALPHA,					TQGL_PIXEL_TYPE_UNSIGNED_BYTE,			16 },
	{ 24,	TQGL_COMPRESSED_RGB_PVRTC_2BPPV1,		TQGL_COMPRESSED_RGBA_PVRTC_2BPPV1,		0,										2 },
	{ 25,	TQGL_COMPRESSED_RGB_PVRTC_4BPPV1,		TQGL_COMPRESSED_RGBA_PVRTC_4BPPV1,		0,										4 },
	{ 26,	TQGL_BGRA,								TQGL_BGRA,								TQGL_PIXEL_TYPE_UNSIGNED_BYTE,			32 },
	{ 27,	TQGL_ALPHA,								TQGL_ALPHA,								TQGL_PIXEL_TYPE_UNSIGNED_BYTE,			8 },
};

// The smallest compressed level is one 32-byte block group.
const uint64_t MIN_COMPRESSED_BITS = 263;
const uint64_t MIN_COMPRESSED_SIZE = 32;

//----------------------------------------------------------------//
const PixelType* FindPixelType ( uint32_t type ) {
	for ( const PixelType& entry : PIXEL_TYPES ) {
		if ( entry.mType == type ) return &entry;
	}
	return nullptr;
}

} // namespace

//----------------------------------------------------------------//
bool VEXOPvrFile::Fail ( const char* error ) {

	this->mError = error;
	this->mLevelCount = 0;
	this->mTotalSize = 0;
	return false;
}

//----------------------------------------------------------------//
bool VEXOPvrFile::IsPVR ( const void* data, size_t size ) {

	return data && ( size >= HEADER_SIZE ) && ( ReadField ( data, TAG_OFFSET ) == TAG );
}

//----------------------------------------------------------------//
// Levels halve each side down to a floor of 1 until both reach 1; a file
// without mipmaps has level 0 alone.
bool VEXOPvrFile::Parse ( const void* data, size_t size, uint32_t maxDimension ) {

	this->mError = "";
	this->mWidth = 0;
	this->mHeight = 0;
	if ( !IsPVR ( data, size )) return this->Fail ( "not a PVR file" );

	this->mWidth = ReadField ( data, WIDTH_OFFSET );
	this->mHeight = ReadField ( data, HEIGHT_OFFSET );
	if (( this->mWidth == 0 ) || ( this->mHeight == 0 )) return this->Fail ( "a side of the texture is 0" );
	if (( this->mWidth > maxDimension ) || ( this->mHeight > maxDimension )) return this->Fail ( "the texture is larger than the device's maximum" );

	const PixelType* type = FindPixelType ( ReadField ( data, FLAGS_OFFSET ) & 0xFF );
	if ( !type ) return this->Fail ( "unknown pixel type" );

	this->mIsCompressed = type->mGLType == 0;
	this->mGLFormat = ( this->mIsCompressed && ReadField ( data, ALPHA_MASK_OFFSET )) ? type->mAlphaFormat : type->mFormat;
	this->mGLType = type->mGLType;

	bool mipmaps = ReadField ( data, MIPMAP_OFFSET ) != 0;
	// Offsets are 32-bit: bytes beyond 4 GB are never reached.
	uint64_t available = std::min < uint64_t >( size, UINT32_MAX ) - HEADER_SIZE;
	uint64_t offset = HEADER_SIZE;
	uint64_t total = 0;
	uint32_t width = this->mWidth;
	uint32_t height = this->mHeight;

	this->mLevelCount = 0;
	while ( this->mLevelCount < MAX_LEVELS ) {

		uint64_t bits = ( uint64_t )width * height * type->mBitsPerPixel;
		uint64_t levelSize = bits / 8;
		if ( this->mIsCompressed && ( bits <= MIN_COMPRESSED_BITS )) {
			levelSize = MIN_COMPRESSED_SIZE;
		}
		total += levelSize;
		if ( total > available ) return this->Fail ( "the levels run past the end of the data" );

		Level& level = this->mLevels [ this->mLevelCount++ ];
		level.mWidth = width;
		level.mHeight = height;
		level.mOffset = ( uint32_t )offset;
		level.mSize = ( uint32_t )levelSize;
		offset += levelSize;

		if ( !mipmaps || (( width == 1 ) && ( height == 1 ))) break;
		width = ( width > 1 ) ? width / 2 : 1;
		height = ( height > 1 ) ? height / 2 : 1;
	}
	this->mTotalSize = ( uint32_t )total;
	return true;
}

//----------------------------------------------------------------//
uint32_t VEXOPvrFile::ReadField ( const void* data, uint32_t offset ) {

	const uint8_t* bytes = static_cast < const uint8_t* >( data ) + offset;
	return ( uint32_t )bytes [ 0 ] | (( uint32_t )bytes [ 1 ] << 8 ) | (( uint32_t )bytes [ 2 ] << 16 ) | (( uint32_t )bytes [ 3 ] << 24 );
}
