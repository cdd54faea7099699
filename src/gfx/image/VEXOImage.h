// VEXOImage: a picture in main memory, rows of pixels in one of the engine's
// pixel and colour formats. Scripts create, load (PNG, JPEG), edit, resample,
// compare and save images; textures upload them and read their rectangles.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaObject.h"
#include "foundation/TQColor.h"
#include "foundation/TQMetaRect.h"

#include <cstddef>
#include <cstdint>

class TQStream;
class VEXOLockableBuffer;

class VEXOImage : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:

	// Transform flags for loading.
	enum {
		POW_TWO				= 1,
		QUANTIZE			= 2,
		TRUECOLOR			= 4,
		PREMULTIPLY_ALPHA	= 8,
	};

	enum {
		FILTER_LINEAR,
		FILTER_NEAREST,
	};

	// The formats of a new or cleared image.
	static constexpr uint32_t PIXEL_FMT_UNSET	= TQColor::TOTAL_PIXEL_FMTS;
	static constexpr uint32_t COLOR_FMT_UNSET	= TQColor::TOTAL_COLOR_FMTS;

	// Widest or tallest image the engine allocates, from a file or a script;
	// a 16384-square RGBA image already takes 1 GiB. The fuzz build lowers
	// it so that every input decodes quickly.
	static constexpr uint32_t MAX_DIMENSION		= 16384;

	// The room a codec has for why it failed.
	static constexpr size_t MESSAGE_SIZE		= 256;

	//----------------------------------------------------------------//
					VEXOImage			();
					~VEXOImage			() override;

	void			BleedRect			( int xMin, int yMin, int xMax, int yMax );
	void			Clear				();
	void			ClearBitmap			();
	void			ClearRect			( TQIntRect rect );
	bool			Compare				( const VEXOImage& image ) const;
	void			ConvertColors		( const VEXOImage& image, uint32_t colorFmt );
	void			ConvertToGrayScale	();
	void			Copy				( const VEXOImage& image );
	void			CopyBits			( const VEXOImage& image, int srcX, int srcY, int destX, int destY, int width, int height );
	void			CopyRect			( const VEXOImage& image, TQIntRect srcRect, TQIntRect destRect, uint32_t filter );
	void			DrawLine			( int x0, int y0, int x1, int y1, uint32_t color );
	void			FillCircle			( int x, int y, int radius, uint32_t color );
	void			FillRect			( TQIntRect rect, uint32_t color );
	const void*		GetBitmap			() const { return this->mBitmap; }
	// Taking a pointer to write through counts as a change (GetVersion).
	void*			GetBitmap			() { ++this->mVersion; return this->mBitmap; }
	uint32_t		GetBitmapSize		() const;
	uint32_t		GetColor			( uint32_t x, uint32_t y ) const;
	uint32_t		GetColorFormat		() const { return this->mColorFormat; }
	// The texture a draw made of the image, and the version it was made of;
	// held as a plain object (textures lie above images) until it is
	// replaced or the image dies.
	VEXOObject*		GetDrawnTexture		( uint32_t& version ) const { version = this->mDrawnVersion; return this->mDrawnTexture; }
	uint32_t		GetHeight			() const { return this->mHeight; }
	static uint32_t	GetMinPowerOfTwo	( uint32_t size );
	uint32_t		GetPaletteColor		( uint32_t idx ) const;
	uint32_t		GetPixel			( uint32_t x, uint32_t y ) const;
	uint32_t		GetPixelFormat		() const { return this->mPixelFormat; }
	TQIntRect		GetRect				() const;
	const void*		GetRowAddr			( uint32_t y ) const;
	void*			GetRowAddr			( uint32_t y );
	uint32_t		GetRowSize			() const;
	// Counts the changes of the image's size, formats and pixels, so that
	// what was made of it can tell it is out of date.
	uint32_t		GetVersion			() const { return this->mVersion; }
	// Copies the rectangle's pixels into buffer with packed rows, for partial
	// texture uploads; the buffer holds GetSubImageSize bytes.
	void			GetSubImage			( TQIntRect rect, void* buffer ) const;
	uint32_t		GetSubImageSize		( TQIntRect rect ) const;
	uint32_t		GetWidth			() const { return this->mWidth; }
	// False, and the image left cleared, when a side exceeds MAX_DIMENSION.
	bool			Init				( uint32_t width, uint32_t height, uint32_t colorFmt, uint32_t pixelFmt );
	// Borrows a truecolour bitmap that the caller keeps alive and frees.
	void			Init				( void* bitmap, uint32_t width, uint32_t height, uint32_t colorFmt );
	// Copies a truecolour bitmap with packed rows.
	bool			Init				( const void* bitmap, uint32_t width, uint32_t height, uint32_t colorFmt );
	bool			IsOK				() const { return this->mBitmap != nullptr; }
	// Every pixel's alpha full: an image of a format without alpha, or an
	// RGBA 8888 one whose alpha bytes are all 255. False for any other.
	bool			IsOpaque			() const;
	bool			IsPow2				() const;
	// Each load clears the image first and leaves it cleared, with a logged
	// message, when the file is missing, corrupt or too large; data of a kind
	// the engine does not load leaves it cleared without one. The name and
	// Lua state only go into the message.
	bool			Load				( const char* fileName, uint32_t transform, lua_State* L = nullptr );
	bool			Load				( TQStream& stream, uint32_t transform, const char* name = nullptr, lua_State* L = nullptr );
	bool			LoadFromBuffer		( VEXOLockableBuffer& buffer, uint32_t transform, lua_State* L = nullptr );
	bool			MipReduce			();
	void			PadToPow2			( const VEXOImage& image );
	// A colour format a script gives at idx (fallback when it gives none or
	// nil); false, with a log line, for a value that names no format.
	static bool		ReadColorFormat		( VEXOLuaState& state, int idx, uint32_t& colorFmt, uint32_t fallback = TQColor::COLOR_FMT_RGBA_8888 );
	void			ResizeCanvas		( const VEXOImage& image, TQIntRect rect );
	void			SetColor			( uint32_t x, uint32_t y, uint32_t color );
	// Holds the texture as made of the image at its current version.
	void			SetDrawnTexture		( VEXOObject* texture );
	void			SetPaletteColor		( uint32_t idx, uint32_t color );
	void			SetPixel			( uint32_t x, uint32_t y, uint32_t pixel );
	// Formats that PNG has no form for are written converted: RGB_565 as
	// RGB, the other 16-bit formats and indexed images as RGBA.
	bool			WritePNG			( TQStream& stream, lua_State* L = nullptr );

private:
	bool			Alloc				();
	uint32_t		GetBytesPerPixel	() const;
	void			TakeStorage			( VEXOImage& image );

	uint32_t		mPixelFormat = PIXEL_FMT_UNSET;
	uint32_t		mColorFormat = COLOR_FMT_UNSET;
	uint32_t		mWidth = 0;
	uint32_t		mHeight = 0;
	uint8_t*		mData = nullptr;		// owned bitmap storage; null when borrowed
	uint8_t*		mPalette = nullptr;		// owned, indexed formats only
	uint8_t*		mBitmap = nullptr;		// the first row
	uint32_t		mVersion = 0;
	VEXOObject*		mDrawnTexture = nullptr;
	uint32_t		mDrawnVersion = 0;
};
