// VEXOImage: storage and pixel access, editing and resampling, loading and
// writing through the codecs, and the image's Lua methods. Raster drawing is
// in VEXOImageRaster.cpp.
#include "gfx/image/VEXOImage.h"

#include "core/VEXOLockableBuffer.h"
#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaBinding.h"
#include "foundation/TQAtomicFileWriter.h"
#include "foundation/TQByteStream.h"
#include "foundation/TQFileStream.h"
#include "foundation/TQStream.h"
#include "gfx/image/VEXOJpegCodec.h"
#include "gfx/image/VEXOPngCodec.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

//----------------------------------------------------------------//
bool IsPowerOfTwo ( uint32_t n ) {
	// Subtracting one flips the lowest set bit and the zeros below it, so the result is zero when
	// at most one bit was set: 8 & 7 is 0, but 12 & 11 is 8. Zero passes as well.
	return ( n & ( n - 1 )) == 0;
}

//----------------------------------------------------------------//
uint32_t BytesPerColor ( uint32_t colorFmt ) {
	// The size of one palette entry: entries are stored in the colour format, whatever the width
	// of the indices.
	return TQColor::GetDepth ( colorFmt ) / 8;
}

//----------------------------------------------------------------//
// Creates a new image, binds it to Lua and leaves its userdata on the stack
// as the handler's result.
VEXOImage* PushNewImage ( VEXOLuaState& state ) {
	// The handlers push the image before they fill it, so a script gets an image back even when
	// the work that follows fails; it is then empty.
	VEXOImage* image = new VEXOImage ();
	image->BindToLua ( state );
	return image;
}

//----------------------------------------------------------------//
// A size a script asked for: logged and false when the engine will not
// allocate it.
bool CheckSize ( lua_State* L, int width, int height ) {
	// Both ends are allowed, so 0 passes and gives an image without pixels. The limit is cast to
	// int to keep the comparison with a negative size signed.
	int limit = ( int )VEXOImage::MAX_DIMENSION;
	for ( int size : { width, height }) {
		if (( size < 0 ) || ( size > limit )) {
			VEXOLog ( L, VEXO_IndexOutOfRange_DDD, size, 0, limit );
			return false;
		}
	}
	return true;
}

} // namespace

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOImage, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// image:bleedRect ( xMin, yMin, xMax, yMax )
	static int _bleedRect ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOImage, "UNNNN" )
		self->BleedRect (
			state.GetValue < int >( 2, 0 ), state.GetValue < int >( 3, 0 ),
			state.GetValue < int >( 4, 0 ), state.GetValue < int >( 5, 0 ));
		return 0;
	}

	//----------------------------------------------------------------//
	// image:compare ( other )
	static int _compare ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOImage, "UU" )
		VEXOImage* other = state.GetLuaObject < VEXOImage >( 2, true );
		// An argument that is no image compares as different instead of raising an error here.
		state.Push ( other ? self->Compare ( *other ) : false );
		return 1;
	}

	//----------------------------------------------------------------//
	// image:convertColors ( colorFmt )
	static int _convertColors ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOImage, "UN" )
		uint32_t colorFmt = 0;
		// The format is checked before the new image is pushed, so a refused one returns nothing
		// to the script.
		if ( !ReadColorFormat ( state, 2, colorFmt )) return 0;
		PushNewImage ( state )->ConvertColors ( *self, colorFmt );
		return 1;
	}

	//----------------------------------------------------------------//
	// image:copy (), image:padToPow2 (): a new image made from this one
	template < void ( VEXOImage::*MAKE )( const VEXOImage& ) >
	static int _makeFrom ( lua_State* L ) {
		// MAKE is called on the new image with this one as its source, which is why one handler
		// serves both Copy and PadToPow2.
		VEXO_LUA_SETUP ( VEXOImage, "U" )
		( PushNewImage ( state )->*MAKE )( *self );
		return 1;
	}

	//----------------------------------------------------------------//
	// image:copyBits ( source, srcX, srcY, destX, destY, width, height )
	static int _copyBits ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOImage, "UUNNNNNN" )
		VEXOImage* source = state.GetLuaObject < VEXOImage >( 2, true );
		if ( !source ) return 0;
		self->CopyBits ( *source,
			state.GetValue < int >( 3, 0 ), state.GetValue < int >( 4, 0 ),
			state.GetValue < int >( 5, 0 ), state.GetValue < int >( 6, 0 ),
			state.GetValue < int >( 7, 0 ), state.GetValue < int >( 8, 0 ));
		return 0;
	}

	//----------------------------------------------------------------//
	// image:copyRect ( source, srcXMin, srcYMin, srcXMax, srcYMax, destXMin, destYMin [, destXMax, destYMax, filter ] )
	static int _copyRect ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOImage, "UUNNNNNN" )
		VEXOImage* source = state.GetLuaObject < VEXOImage >( 2, true );
		if ( !source ) return 0;

		TQIntRect srcRect;
		// The corners stay in the order the script gave them: CopyRect reads a reversed pair as a
		// request to mirror.
		srcRect.Init ( state.GetValue < int >( 3, 0 ), state.GetValue < int >( 4, 0 ),
			state.GetValue < int >( 5, 0 ), state.GetValue < int >( 6, 0 ));

		int destXMin = state.GetValue < int >( 7, 0 );
		int destYMin = state.GetValue < int >( 8, 0 );
		// Widened before subtracting, since two int corners can lie further apart than an int can
		// hold. The absolute value gives the size for corners in either order.
		int64_t srcWidth = std::abs (( int64_t )srcRect.mXMax - srcRect.mXMin );
		int64_t srcHeight = std::abs (( int64_t )srcRect.mYMax - srcRect.mYMin );
		TQIntRect destRect;
		// Without a far corner the destination takes the source's size: source columns 10 to 30
		// put at 5 end at 25. A reversed source, 30 to 10, gets the same default, and since that
		// is not reversed, the copy is mirrored. The minimum keeps the sum within int.
		destRect.Init ( destXMin, destYMin,
			state.GetValue < int >( 9, ( int )std::min < int64_t >( destXMin + srcWidth, INT32_MAX )),
			state.GetValue < int >( 10, ( int )std::min < int64_t >( destYMin + srcHeight, INT32_MAX )));

		self->CopyRect ( *source, srcRect, destRect, state.GetValue < uint32_t >( 11, FILTER_LINEAR ));
		return 0;
	}

	//----------------------------------------------------------------//
	// image:fillCircle ( x, y, radius [, r, g, b, a ] )
	static int _fillCircle ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOImage, "UNNN" )
		self->FillCircle (
			state.GetValue < int >( 2, 0 ), state.GetValue < int >( 3, 0 ), state.GetValue < int >( 4, 0 ),
			state.GetColor32 ( 5, 0.0f, 0.0f, 0.0f, 0.0f ));
		return 0;
	}

	//----------------------------------------------------------------//
	// image:fillRect ( xMin, yMin, xMax, yMax [, r, g, b, a ] )
	static int _fillRect ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOImage, "UNNNN" )
		TQIntRect rect;
		rect.Init ( state.GetValue < int >( 2, 0 ), state.GetValue < int >( 3, 0 ),
			state.GetValue < int >( 4, 0 ), state.GetValue < int >( 5, 0 ));
		self->FillRect ( rect, state.GetColor32 ( 6, 0.0f, 0.0f, 0.0f, 0.0f ));
		return 0;
	}

	//----------------------------------------------------------------//
	// image:getColor32 ( x, y )
	static int _getColor32 ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOImage, "UNN" )
		// Negative positions wrap to huge ones and read as outside.
		uint32_t x = ( uint32_t )state.GetValue < int >( 2, 0 );
		uint32_t y = ( uint32_t )state.GetValue < int >( 3, 0 );
		state.Push ( self->GetColor ( x, y ));
		return 1;
	}

	//----------------------------------------------------------------//
	// image:getRGBA ( x, y )
	static int _getRGBA ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOImage, "UNN" )
		uint32_t color = self->GetColor (( uint32_t )state.GetValue < int >( 2, 0 ), ( uint32_t )state.GetValue < int >( 3, 0 ));
		// Red is in the lowest byte and alpha in the highest, so the loop pushes r, g, b, a in
		// that order. Outside the image the colour is 0 and all four come out as 0.
		for ( uint32_t shift = 0; shift < 32; shift += 8 ) {
			state.Push (( double )(( color >> shift ) & 0xFF ) / 255.0 );
		}
		return 4;
	}

	//----------------------------------------------------------------//
	// image:getSize ()
	static int _getSize ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOImage, "U" )
		state.Push ( self->mWidth );
		state.Push ( self->mHeight );
		return 2;
	}

	//----------------------------------------------------------------//
	// image:init ( width, height [, colorFmt ] )
	static int _init ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOImage, "UNN" )
		int width = state.GetValue < int >( 2, 0 );
		int height = state.GetValue < int >( 3, 0 );
		uint32_t colorFmt = 0;
		if ( !ReadColorFormat ( state, 4, colorFmt )) return 0;
		// Cleared before the size is checked: a refused size leaves an empty image, while a
		// refused format, above, leaves the old content alone.
		self->Clear ();
		if ( CheckSize ( L, width, height )) {
			self->Init (( uint32_t )width, ( uint32_t )height, colorFmt, TQColor::PIXEL_FMT_TRUECOLOR );
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// image:load ( filename [, transform ] )
	static int _load ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOImage, "US" )
		self->Load ( state.GetValue < const char* >( 2, "" ), state.GetValue < uint32_t >( 3, 0 ), L );
		// The result of Load is not passed on; after a failure the script finds the image empty,
		// with a size of 0 by 0.
		return 0;
	}

	//----------------------------------------------------------------//
	// image:loadFromBuffer ( buffer [, transform ] )
	static int _loadFromBuffer ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOImage, "UU" )
		VEXOLockableBuffer* buffer = state.GetLuaObject < VEXOLockableBuffer >( 2, true );
		if ( !buffer ) return 0;
		self->LoadFromBuffer ( *buffer, state.GetValue < uint32_t >( 3, 0 ), L );
		return 0;
	}

	//----------------------------------------------------------------//
	// image:resize ( width, height [, filter ] )
	static int _resize ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOImage, "UNN" )
		int width = state.GetValue < int >( 2, 0 );
		int height = state.GetValue < int >( 3, 0 );
		uint32_t filter = state.GetValue < uint32_t >( 4, FILTER_LINEAR );

		VEXOImage* image = PushNewImage ( state );
		// The size is checked before the casts, which would turn a negative number into a huge
		// one. If either test fails, the script still receives the new image, without pixels.
		if ( CheckSize ( L, width, height ) && image->Init (( uint32_t )width, ( uint32_t )height, self->mColorFormat, self->mPixelFormat )) {
			image->CopyRect ( *self, self->GetRect (), image->GetRect (), filter );
		}
		return 1;
	}

	//----------------------------------------------------------------//
	// image:resizeCanvas ( width, height ) or ( xMin, yMin, xMax, yMax )
	static int _resizeCanvas ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOImage, "UNN" )
		TQIntRect rect;
		// Only two further numbers make this the rectangle form; otherwise the first two are a
		// width and height measured from the origin.
		if ( state.IsType ( 4, LUA_TNUMBER ) && state.IsType ( 5, LUA_TNUMBER )) {
			rect.Init ( state.GetValue < int >( 2, 0 ), state.GetValue < int >( 3, 0 ),
				state.GetValue < int >( 4, 0 ), state.GetValue < int >( 5, 0 ));
		}
		else {
			rect.Init ( 0, 0, state.GetValue < int >( 2, 0 ), state.GetValue < int >( 3, 0 ));
		}
		rect.Bless ();

		VEXOImage* image = PushNewImage ( state );
		// Corners at -2000000000 and 2000000000 are 4000000000 apart, too far for an int. Clamping
		// to INT32_MAX makes CheckSize log a large positive size and not a wrapped negative one.
		int64_t width = ( int64_t )rect.mXMax - rect.mXMin;
		int64_t height = ( int64_t )rect.mYMax - rect.mYMin;
		if ( CheckSize ( L, ( int )std::min < int64_t >( width, INT32_MAX ), ( int )std::min < int64_t >( height, INT32_MAX ))) {
			image->ResizeCanvas ( *self, rect );
		}
		return 1;
	}

	//----------------------------------------------------------------//
	// image:setColor32 ( x, y, color )
	static int _setColor32 ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOImage, "UNNN" )
		self->SetColor (( uint32_t )state.GetValue < int >( 2, 0 ), ( uint32_t )state.GetValue < int >( 3, 0 ),
			state.GetValue < uint32_t >( 4, 0 ));
		// A negative position has become a huge unsigned one by now, and SetPixel ignored it as
		// outside the image.
		return 0;
	}

	//----------------------------------------------------------------//
	// image:setRGBA ( x, y, r, g, b [, a ] )
	static int _setRGBA ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOImage, "UNNNNN" )
		self->SetColor (( uint32_t )state.GetValue < int >( 2, 0 ), ( uint32_t )state.GetValue < int >( 3, 0 ),
			state.GetColor32 ( 4, 0.0f, 0.0f, 0.0f, 1.0f ));
		// A missing alpha counts as opaque here, unlike in fillRect and fillCircle, where it
		// defaults to 0.
		return 0;
	}

	//----------------------------------------------------------------//
	// image:writePNG ( filename )
	static int _writePNG ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOImage, "US" )
		const char* fileName = state.GetValue < const char* >( 2, "" );
		// Tested before the file is opened, so an empty image does not touch the target at all.
		if ( !self->IsOK ()) {
			VEXOLog ( L, VEXOImage_WriteError_S, "the image is empty" );
			state.Push ( false );
			return 1;
		}
		// A failed encoding has logged why; a failed write says what failed.
		// Either way the file that was there stays.
		TQAtomicFileWriter file;
		// The order of the operands matters: Commit runs only after the whole image has been
		// encoded, so a half-written PNG never takes the place of the old file.
		bool written = file.Open ( fileName ) && self->WritePNG ( file, L ) && file.Commit ();
		VEXOLogFileWrite ( L, fileName, file.GetReport ());
		state.Push ( written );
		return 1;
	}

	// VEXO_CONST_OF takes the value from TQColor, VEXO_CONST from the image class. The names are
	// in ASCII order, where RGBA comes before RGB_.
	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST_OF ( TQColor, COLOR_FMT_A_8 ),
		VEXO_CONST_OF ( TQColor, COLOR_FMT_RGBA_4444 ),
		VEXO_CONST_OF ( TQColor, COLOR_FMT_RGBA_5551 ),
		VEXO_CONST_OF ( TQColor, COLOR_FMT_RGBA_8888 ),
		VEXO_CONST_OF ( TQColor, COLOR_FMT_RGB_565 ),
		VEXO_CONST_OF ( TQColor, COLOR_FMT_RGB_888 ),
		VEXO_CONST ( FILTER_LINEAR ),
		VEXO_CONST ( FILTER_NEAREST ),
		VEXO_CONST_OF ( TQColor, PIXEL_FMT_INDEX_4 ),
		VEXO_CONST_OF ( TQColor, PIXEL_FMT_INDEX_8 ),
		VEXO_CONST_OF ( TQColor, PIXEL_FMT_TRUECOLOR ),
		VEXO_CONST ( POW_TWO ),
		VEXO_CONST ( PREMULTIPLY_ALPHA ),
		VEXO_CONST ( QUANTIZE ),
		VEXO_CONST ( TRUECOLOR ),
	};

	// Two rows bind a member of VEXOImage without a handler: convertToGrayScale calls the method
	// and getFormat reads the field. The copy and padToPow2 rows are two instances of one
	// template. The names are in ASCII order.
	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "bleedRect", _bleedRect ),
		Handler ( "compare", _compare ),
		Handler ( "convertColors", _convertColors ),
		Method < &VEXOImage::ConvertToGrayScale >( "convertToGrayScale" ),
		Handler ( "copy", _makeFrom < &VEXOImage::Copy > ),
		Handler ( "copyBits", _copyBits ),
		Handler ( "copyRect", _copyRect ),
		Handler ( "fillCircle", _fillCircle ),
		Handler ( "fillRect", _fillRect ),
		Handler ( "getColor32", _getColor32 ),
		Get < &VEXOImage::mColorFormat >( "getFormat" ),
		Handler ( "getRGBA", _getRGBA ),
		Handler ( "getSize", _getSize ),
		Handler ( "init", _init ),
		Handler ( "load", _load ),
		Handler ( "loadFromBuffer", _loadFromBuffer ),
		Handler ( "padToPow2", _makeFrom < &VEXOImage::PadToPow2 > ),
		Handler ( "resize", _resize ),
		Handler ( "resizeCanvas", _resizeCanvas ),
		Handler ( "setColor32", _setColor32 ),
		Handler ( "setRGBA", _setRGBA ),
		Handler ( "writePNG", _writePNG ),
	};
};

//================================================================//
// VEXOImage
//================================================================//

//----------------------------------------------------------------//
bool VEXOImage::Alloc () {

	// Alloc works from the size and formats already in the fields, so Init sets those first. mData
	// is the block this image owns and mBitmap is where its pixels are; the two differ when the
	// pixels belong to someone else.
	++this->mVersion;
	free ( this->mData );
	free ( this->mPalette );
	this->mData = nullptr;
	this->mPalette = nullptr;
	this->mBitmap = nullptr;

	// A width or height of 0 is a success without a bitmap, so users of mBitmap must test it even
	// after Init returned true.
	size_t size = this->GetBitmapSize ();
	if ( size ) {
		// The zeroing is relied on: ResizeCanvas writes only the overlap and leaves the rest of
		// the canvas as it comes from here.
		this->mData = static_cast < uint8_t* >( calloc ( size, 1 ));
		if ( !this->mData ) return false;
		this->mBitmap = this->mData;
	}

	size_t paletteSize = TQColor::GetPaletteSize ( this->mPixelFormat, this->mColorFormat );
	if ( paletteSize ) {
		// If this fails, the bitmap is already in place; Init then calls Clear to give it back.
		this->mPalette = static_cast < uint8_t* >( calloc ( paletteSize, 1 ));
		if ( !this->mPalette ) return false;
	}
	return true;
}

//----------------------------------------------------------------//
void VEXOImage::BleedRect ( int xMin, int yMin, int xMax, int yMax ) {

	// Repeats the rectangle's outermost pixels one pixel further out, on each side that does not
	// touch the edge of the image.
	++this->mVersion;
	// Four-bit images are left out because the row copies below work in whole bytes, and a span
	// there may begin or end inside one.
	if (( this->mPixelFormat == TQColor::PIXEL_FMT_INDEX_4 ) || !this->mBitmap ) return;

	int width = ( int )this->mWidth;
	int height = ( int )this->mHeight;
	// Clipping comes first, so the tests against 0, width and height below tell whether there is
	// room for a bled column or row.
	xMin = std::max ( xMin, 0 );
	yMin = std::max ( yMin, 0 );
	xMax = std::min ( xMax, width );
	yMax = std::min ( yMax, height );
	if (( xMin >= xMax ) || ( yMin >= yMax )) return;

	for ( int y = yMin; y < yMax; ++y ) {
		// The maxima are exclusive. For columns 4 to 8, column 4 is copied to 3 and column 7 to 8.
		if ( xMin > 0 ) {
			this->SetPixel ( xMin - 1, y, this->GetPixel ( xMin, y ));
		}
		if ( xMax < width ) {
			this->SetPixel ( xMax, y, this->GetPixel ( xMax - 1, y ));
		}
	}

	// The bled columns are part of the copied span, which fills the corners.
	uint32_t bytesPerPixel = this->GetBytesPerPixel ();
	// With a width of 16 and columns 4 to 8, the span runs from 3 to 9: six pixels, or 24 bytes at
	// an offset of 12 when a pixel has four bytes. At an edge of the image it stops with the
	// rectangle.
	int spanMin = std::max ( xMin - 1, 0 );
	int spanMax = ( xMax < width ) ? xMax + 1 : width;
	size_t offset = ( size_t )spanMin * bytesPerPixel;
	size_t size = ( size_t )( spanMax - spanMin ) * bytesPerPixel;
	// Source and target are different rows, so the two ranges cannot overlap and memcpy will do.
	if ( yMin > 0 ) {
		memcpy ( this->mBitmap + ( yMin - 1 ) * this->GetRowSize () + offset, this->mBitmap + yMin * this->GetRowSize () + offset, size );
	}
	if ( yMax < height ) {
		memcpy ( this->mBitmap + yMax * this->GetRowSize () + offset, this->mBitmap + ( yMax - 1 ) * this->GetRowSize () + offset, size );
	}
}

//----------------------------------------------------------------//
void VEXOImage::Clear () {

	// Frees what the image owns. A bitmap given to the void* Init is merely forgotten, because
	// mData is null in that case. The drawn texture stays held, but the raised version marks it as
	// out of date.
	++this->mVersion;
	free ( this->mData );
	free ( this->mPalette );
	this->mData = nullptr;
	this->mPalette = nullptr;
	this->mBitmap = nullptr;
	this->mPixelFormat = PIXEL_FMT_UNSET;
	this->mColorFormat = COLOR_FMT_UNSET;
	this->mWidth = 0;
	this->mHeight = 0;
}

//----------------------------------------------------------------//
void VEXOImage::ClearBitmap () {

	// Size, formats and palette stay. In an indexed image this sets each pixel to index 0, which
	// shows whatever colour the palette has there.
	++this->mVersion;
	if ( this->mBitmap ) {
		memset ( this->mBitmap, 0, this->GetBitmapSize ());
	}
}

//----------------------------------------------------------------//
void VEXOImage::ClearRect ( TQIntRect rect ) {

	if ( !this->mBitmap ) return;
	rect.Bless ();
	// The clipping has to come before the loop, whose memset calls address the rows directly and
	// have no bounds check of their own.
	this->GetRect ().Clip ( rect );
	if (( rect.Width () <= 0 ) || ( rect.Height () <= 0 )) return;

	for ( int y = rect.mYMin; y < rect.mYMax; ++y ) {
		uint8_t* row = static_cast < uint8_t* >( this->GetRowAddr ( y ));
		if ( this->mPixelFormat == TQColor::PIXEL_FMT_INDEX_4 ) {
			// Half-filled bytes at either edge are cleared a nibble at a time.
			int x = rect.mXMin;
			// Columns 3 to 9 show the three steps: pixel 3 is the upper half of byte 1 and goes
			// alone, pixels 4 to 7 are bytes 2 and 3 and go by memset, and pixel 8 goes alone
			// again. Clearing whole bytes at the ends would wipe the neighbouring pixels 2 and 9.
			if ( x & 1 ) {
				this->SetPixel ( x++, y, 0 );
			}
			int pairs = ( rect.mXMax - x ) / 2;
			memset ( row + x / 2, 0, pairs );
			x += pairs * 2;
			if ( x < rect.mXMax ) {
				this->SetPixel ( x, y, 0 );
			}
		}
		else {
			uint32_t bytesPerPixel = this->GetBytesPerPixel ();
			memset ( row + rect.mXMin * bytesPerPixel, 0, rect.Width () * bytesPerPixel );
		}
	}
}

//----------------------------------------------------------------//
bool VEXOImage::Compare ( const VEXOImage& image ) const {

	// Compares how often colours occur, not where: images of the same size with the same pixels in
	// another arrangement count as equal. The formats may differ, since both are read as RGBA.
	if (( this->mWidth != image.mWidth ) || ( this->mHeight != image.mHeight )) return false;

	// Four bins per channel, per image.
	double histograms [ 2 ][ 16 ] = {};
	const VEXOImage* images [ 2 ] = { this, &image };
	for ( uint32_t i = 0; i < 2; ++i ) {
		for ( uint32_t y = 0; y < this->mHeight; ++y ) {
			for ( uint32_t x = 0; x < this->mWidth; ++x ) {
				uint32_t color = images [ i ]->GetColor ( x, y );
				for ( uint32_t channel = 0; channel < 4; ++channel ) {
					float value = ( float )(( color >> ( channel * 8 )) & 0xFF ) / 255.0f;
					// The bins are uneven: channel values 0 to 127 go to bin 0, 128 to 191 to bin
					// 1, 192 to 254 to bin 2, and 255 alone to bin 3. A value of 0 gives -1, which
					// the maximum lifts to bin 0.
					int bin = std::max ( 0, ( int )( 4.0f * value - 1.0f ));
					histograms [ i ][ channel * 4 + bin ] += 1.0;
				}
			}
		}
	}

	double pixels = ( double )this->mWidth * this->mHeight;
	// Two images without pixels are equal; returning here also avoids dividing by zero below.
	if ( pixels == 0.0 ) return true;
	double difference = 0.0;
	for ( uint32_t bin = 0; bin < 16; ++bin ) {
		// A pixel that changes bin in one channel counts twice, once in the bin it left and once
		// in the one it joined. Among 1000 pixels, 9 such changes add up to 0.018 and still pass,
		// while 11 make 0.022 and do not.
		difference += std::fabs ( histograms [ 0 ][ bin ] - histograms [ 1 ][ bin ]) / pixels;
	}
	return difference < 0.02;
}

//----------------------------------------------------------------//
void VEXOImage::ConvertColors ( const VEXOImage& image, uint32_t colorFmt ) {

	// Init clears this image before the source is read, so a conversion in place first moves the
	// pixels to a temporary. Moving the storage saves a second copy of it.
	if ( &image == this ) {
		VEXOImage source;
		source.TakeStorage ( *this );
		this->ConvertColors ( source, colorFmt );
		return;
	}
	// Nothing to convert. A source without pixels is copied as it is, so the result keeps the
	// source's colour format and not the one asked for.
	if (( colorFmt == image.mColorFormat ) || !image.mBitmap ) {
		this->Copy ( image );
		return;
	}
	if ( !this->Init ( image.mWidth, image.mHeight, colorFmt, image.mPixelFormat )) return;

	if ( image.mPixelFormat == TQColor::PIXEL_FMT_TRUECOLOR ) {
		TQColor::Convert ( this->mBitmap, colorFmt, image.mBitmap, image.mColorFormat, this->mWidth * this->mHeight );
	}
	else {
		// In an indexed image only the palette holds colours. Its entries are converted, and the
		// indices are copied unchanged because they point at the same entries as before.
		TQColor::Convert ( this->mPalette, colorFmt, image.mPalette, image.mColorFormat, TQColor::GetPaletteCount ( image.mPixelFormat ));
		memcpy ( this->mBitmap, image.mBitmap, this->GetBitmapSize ());
	}
}

//----------------------------------------------------------------//
void VEXOImage::ConvertToGrayScale () {

	// Works through GetColor and SetColor, so it serves each truecolor format. SetColor ignores
	// indexed images, which therefore stay as they were.
	for ( uint32_t y = 0; y < this->mHeight; ++y ) {
		for ( uint32_t x = 0; x < this->mWidth; ++x ) {
			uint32_t color = this->GetColor ( x, y );
			float r = ( float )( color & 0xFF ) / 255.0f;
			float g = ( float )(( color >> 8 ) & 0xFF ) / 255.0f;
			float b = ( float )(( color >> 16 ) & 0xFF ) / 255.0f;
			float a = ( float )(( color >> 24 ) & 0xFF ) / 255.0f;
			// Green weighs most: pure green gives a grey of 0.71, pure red 0.21 and pure blue
			// 0.07. Alpha is passed through.
			float grey = ( 0.21f * r ) + ( 0.71f * g ) + ( 0.07f * b );
			this->SetColor ( x, y, TQColor::PackRGBA ( grey, grey, grey, a ));
		}
	}
}

//----------------------------------------------------------------//
void VEXOImage::Copy ( const VEXOImage& image ) {

	// Must come before Clear, which would destroy the source of a copy onto itself.
	if ( &image == this ) return;
	this->Clear ();
	if ( image.mPixelFormat == PIXEL_FMT_UNSET ) return;
	if ( !this->Init ( image.mWidth, image.mHeight, image.mColorFormat, image.mPixelFormat )) return;

	if ( image.mBitmap ) {
		// Init took over size and formats, so both bitmaps have the same length. The copy has
		// memory of its own even if the source only borrowed its pixels.
		memcpy ( this->mBitmap, image.mBitmap, this->GetBitmapSize ());
	}
	if ( image.mPalette ) {
		memcpy ( this->mPalette, image.mPalette, TQColor::GetPaletteSize ( this->mPixelFormat, this->mColorFormat ));
	}
}

//----------------------------------------------------------------//
void VEXOImage::CopyBits ( const VEXOImage& image, int srcX, int srcY, int destX, int destY, int width, int height ) {

	// Bytes are moved without conversion, so both formats must agree. Palettes are neither
	// compared nor copied: in an 8-bit indexed image the copied indices take their colours from
	// the destination's palette.
	if (( image.mPixelFormat != this->mPixelFormat ) || ( image.mColorFormat != this->mColorFormat )) return;
	if (( this->mPixelFormat == TQColor::PIXEL_FMT_INDEX_4 ) || !this->mBitmap || !image.mBitmap ) return;

	// 64-bit so that script-sized numbers cannot overflow.
	int64_t sx = srcX, sy = srcY, dx = destX, dy = destY, w = width, h = height;
	// A start before an edge moves the other image's start along and shortens the copy. With srcX
	// -3, destX 10 and width 8, the copy starts at source 0 and destination 13 and is 5 wide.
	if ( sx < 0 ) { dx -= sx; w += sx; sx = 0; }
	if ( dx < 0 ) { sx -= dx; w += dx; dx = 0; }
	if ( sy < 0 ) { dy -= sy; h += sy; sy = 0; }
	if ( dy < 0 ) { sy -= dy; h += dy; dy = 0; }
	// Both starts are non-negative by now, so this trims the far edges. A start beyond an edge
	// makes the size negative, which the next test catches.
	w = std::min ({ w, ( int64_t )image.mWidth - sx, ( int64_t )this->mWidth - dx });
	h = std::min ({ h, ( int64_t )image.mHeight - sy, ( int64_t )this->mHeight - dy });
	if (( w <= 0 ) || ( h <= 0 )) return;

	uint32_t bytesPerPixel = this->GetBytesPerPixel ();
	size_t size = ( size_t )w * bytesPerPixel;
	// Within one image, rows moving down are copied bottom first.
	bool upward = ( &image == this ) && ( dy > sy );
	for ( int64_t i = 0; i < h; ++i ) {
		// Moving rows 0 to 3 down by one within an image starts with row 3 to row 4; from the top,
		// row 0 would overwrite row 1 before that was read. An overlap inside a single row is left
		// to memmove.
		int64_t row = upward ? h - 1 - i : i;
		memmove (
			static_cast < uint8_t* >( this->GetRowAddr (( uint32_t )( dy + row ))) + dx * bytesPerPixel,
			static_cast < const uint8_t* >( image.GetRowAddr (( uint32_t )( sy + row ))) + sx * bytesPerPixel,
			size );
	}
}

//----------------------------------------------------------------//
// Each axis maps the source range linearly onto the destination range, the
// other way round on a mirrored axis. The destination pixels written are
// those whose sample falls inside the source image and that lie inside the
// destination image, so a rectangle partly outside either image copies the
// part inside at the scale of the whole rectangles.
void VEXOImage::CopyRect ( const VEXOImage& image, TQIntRect srcRect, TQIntRect destRect, uint32_t filter ) {

	// Resampling reads source pixels after destination pixels have been written, so a copy within
	// one image needs a full copy of it as the source.
	if ( &image == this ) {
		VEXOImage source;
		source.Copy ( *this );
		this->CopyRect ( source, srcRect, destRect, filter );
		return;
	}

	// Only one reversed rectangle mirrors the axis; two cancel each other out. This has to be
	// worked out before Bless, since afterwards the rectangles are used as ordered.
	bool mirrorX = ( srcRect.mXMax < srcRect.mXMin ) != ( destRect.mXMax < destRect.mXMin );
	bool mirrorY = ( srcRect.mYMax < srcRect.mYMin ) != ( destRect.mYMax < destRect.mYMin );
	srcRect.Bless ();
	destRect.Bless ();

	// Same size, same formats and no mirroring need no sampling. This is also the one way in which
	// an indexed destination receives pixels here.
	if ( !mirrorX && !mirrorY && ( srcRect.Width () == destRect.Width ()) && ( srcRect.Height () == destRect.Height ())
		&& ( image.mPixelFormat == this->mPixelFormat ) && ( image.mColorFormat == this->mColorFormat )) {
		this->CopyBits ( image, srcRect.mXMin, srcRect.mYMin, destRect.mXMin, destRect.mYMin, srcRect.Width (), srcRect.Height ());
		return;
	}

	// The rest writes with SetColor, which needs a truecolor destination. The source may be
	// indexed, because GetColor looks its pixels up in the palette.
	if (( this->mPixelFormat != TQColor::PIXEL_FMT_TRUECOLOR ) || !this->mBitmap || !image.mBitmap ) return;

	struct Axis {
		double	mScale;		// source pixels per destination pixel, signed
		double	mOrigin;	// the source position of destination position 0
		int64_t	mFirst;		// the destination pixels written: [ mFirst, mLast )
		int64_t	mLast;
	};

	// Works out one axis, or returns false when it has nothing to copy. Source 0 to 4 onto
	// destination 0 to 8 has a scale of 0.5 and an origin of 0, so destination 7 samples 3.5.
	auto makeAxis = [] ( int64_t sLo, int64_t sHi, int64_t dLo, int64_t dHi, int64_t srcSize, int64_t destSize, bool mirror, Axis& axis ) {
		if (( sHi <= sLo ) || ( dHi <= dLo )) return false;
		double scale = ( double )( sHi - sLo ) / ( double )( dHi - dLo );
		// A mirrored axis samples the last source pixel first.
		axis.mScale = mirror ? -scale : scale;
		// The mirrored origin puts the sample of dLo one step below sHi. With source 0 to 4 and
		// destination 0 to 8 it is 3.5: destination 0 samples 3.5 and destination 7 samples 0, the
		// plain axis read backwards.
		axis.mOrigin = mirror ? ( double )sHi - scale - ( double )dLo * -scale : ( double )sLo - ( double )dLo * scale;
		double cLo = ( double )std::max < int64_t >( sLo, 0 );
		double cHi = ( double )std::min < int64_t >( sHi, srcSize );
		// Also the way out for a source image without pixels, where cHi is at most 0 and cLo at
		// least 0.
		if ( cHi <= cLo ) return false;
		// The destination positions whose samples lie in [ cLo, cHi ), with
		// a little slack for the rounding of exact edges.
		auto toIndex = [] ( double value ) { return ( int64_t )std::clamp ( value, -4e18, 4e18 ); };
		// The clamp in toIndex keeps the value within int64_t, as converting a double beyond that
		// range is undefined.
		int64_t first, last;
		if ( mirror ) {
			// Samples fall as the destination rises, so the open end of the range is now at the
			// low side: the first index must lie strictly above (origin - cHi) / scale, hence
			// floor plus one. For the origin of 3.5 above this gives first 0 and last 8.
			first = toIndex ( std::floor (( axis.mOrigin - cHi ) / scale + 1e-9 )) + 1;
			last = toIndex ( std::floor (( axis.mOrigin - cLo ) / scale + 1e-9 )) + 1;
		}
		else {
			// Source -2 to 4 onto destination 0 to 12 has a scale of 0.5 and an origin of -2.
			// Clipped to a source image 4 pixels wide, cLo is 0, so first is 4 and last is 12:
			// destination pixels 0 to 3 have no source and keep their content.
			first = toIndex ( std::ceil (( cLo - axis.mOrigin ) / scale - 1e-9 ));
			last = toIndex ( std::ceil (( cHi - axis.mOrigin ) / scale - 1e-9 ));
		}
		// The samples only limit the range from the source's side; this adds the destination
		// rectangle and the destination image.
		axis.mFirst = std::max ({ first, dLo, ( int64_t )0 });
		axis.mLast = std::min ({ last, dHi, destSize });
		return axis.mFirst < axis.mLast;
	};

	Axis xAxis, yAxis;
	if ( !makeAxis ( srcRect.mXMin, srcRect.mXMax, destRect.mXMin, destRect.mXMax, image.mWidth, this->mWidth, mirrorX, xAxis )) return;
	if ( !makeAxis ( srcRect.mYMin, srcRect.mYMax, destRect.mYMin, destRect.mYMax, image.mHeight, this->mHeight, mirrorY, yAxis )) return;

	// The subtraction cannot wrap: makeAxis has returned false for a source width or height of 0.
	uint32_t lastColumn = image.mWidth - 1;
	uint32_t lastRow = image.mHeight - 1;
	for ( int64_t y = yAxis.mFirst; y < yAxis.mLast; ++y ) {

		// The slack in makeAxis can let a sample fall just outside the image, and one on the last
		// row or column can lie beyond the centre of the last pixel. The clamp pulls both back in.
		double sy = std::clamp ( yAxis.mOrigin + ( double )y * yAxis.mScale, 0.0, ( double )lastRow );
		uint32_t y0 = ( uint32_t )sy;
		// The last row is paired with itself, so the blend never reads past the image, where
		// GetColor would mix in 0.
		uint32_t y1 = std::min ( y0 + 1, lastRow );
		// The fraction between the two rows as a byte: a position of 2.5 gives row 2 and a
		// fraction of 127.
		uint8_t fy = ( uint8_t )(( sy - y0 ) * 255.0 );

		for ( int64_t x = xAxis.mFirst; x < xAxis.mLast; ++x ) {

			double sx = std::clamp ( xAxis.mOrigin + ( double )x * xAxis.mScale, 0.0, ( double )lastColumn );
			uint32_t x0 = ( uint32_t )sx;
			uint32_t x1 = std::min ( x0 + 1, lastColumn );
			uint8_t fx = ( uint8_t )(( sx - x0 ) * 255.0 );

			// The four neighbours are read as RGBA, so blending does not depend on the formats of
			// either image.
			uint32_t c00 = image.GetColor ( x0, y0 );
			uint32_t c10 = image.GetColor ( x1, y0 );
			uint32_t c01 = image.GetColor ( x0, y1 );
			uint32_t c11 = image.GetColor ( x1, y1 );
			uint32_t color = ( filter == FILTER_NEAREST )
				? TQColor::NearestNeighbor ( c00, c10, c01, c11, fx, fy )
				: TQColor::BilerpFixed ( c00, c10, c01, c11, fx, fy );
			// Overwrites the pixel, alpha included; nothing is blended with what the destination
			// held. The loop bounds are inside the image, so the casts lose nothing.
			this->SetColor (( uint32_t )x, ( uint32_t )y, color );
		}
	}
}

//----------------------------------------------------------------//
uint32_t VEXOImage::GetBitmapSize () const {
	// Rows follow one another without padding beyond whole bytes, which lets the copies elsewhere
	// take the bitmap as one block.
	return this->GetRowSize () * this->mHeight;
}

//----------------------------------------------------------------//
uint32_t VEXOImage::GetBytesPerPixel () const {
	// Half a byte comes out as 0 here, so the methods that use this deal with PIXEL_FMT_INDEX_4
	// first or refuse it.
	return TQColor::GetDepth ( this->mPixelFormat, this->mColorFormat ) / 8;
}

//----------------------------------------------------------------//
uint32_t VEXOImage::GetColor ( uint32_t x, uint32_t y ) const {

	// Outside the image, or without a bitmap, the colour is 0, transparent black. Callers may
	// therefore read beyond an edge without a test of their own.
	if ( !this->mBitmap || ( x >= this->mWidth ) || ( y >= this->mHeight )) return 0;
	uint32_t pixel = this->GetPixel ( x, y );
	if ( this->mPixelFormat == TQColor::PIXEL_FMT_TRUECOLOR ) {
		return TQColor::ConvertToRGBA ( pixel, this->mColorFormat );
	}
	return this->GetPaletteColor ( pixel );
}

//----------------------------------------------------------------//
uint32_t VEXOImage::GetMinPowerOfTwo ( uint32_t size ) {

	uint32_t power = 1;
	if ( size == 0 ) return 0;
	// 5 gives 8, 8 stays 8 and 1 stays 1. The second condition stops at the top bit: one more
	// shift would make power 0, and the loop would not end for sizes above 2147483648.
	while (( power < size ) && ( power < 0x80000000u )) {
		power <<= 1;
	}
	return power;
}

//----------------------------------------------------------------//
uint32_t VEXOImage::GetPaletteColor ( uint32_t idx ) const {

	// An index can be larger than the palette, since pixels are written without a look at it; such
	// a pixel reads as 0.
	if ( !this->mPalette || ( idx >= TQColor::GetPaletteCount ( this->mPixelFormat ))) return 0;
	return TQColor::ReadRGBA ( this->mPalette + idx * BytesPerColor ( this->mColorFormat ), this->mColorFormat );
}

//----------------------------------------------------------------//
uint32_t VEXOImage::GetPixel ( uint32_t x, uint32_t y ) const {

	// Returns the stored value as it is, an index or a colour packed in the image's own format;
	// GetColor turns it into RGBA.
	if ( !this->mBitmap || ( x >= this->mWidth ) || ( y >= this->mHeight )) return 0;
	const uint8_t* row = static_cast < const uint8_t* >( this->GetRowAddr ( y ));
	if ( this->mPixelFormat == TQColor::PIXEL_FMT_INDEX_4 ) {
		// Two pixels share a byte, the even column in the low half: from 0x3A an even column reads
		// 0xA and an odd one 3.
		uint8_t pair = row [ x >> 1 ];
		return ( x & 1 ) ? ( pair >> 4 ) : ( pair & 0x0F );
	}
	uint32_t bytesPerPixel = this->GetBytesPerPixel ();
	return TQColor::ReadPixel ( row + x * bytesPerPixel, bytesPerPixel );
}

//----------------------------------------------------------------//
TQIntRect VEXOImage::GetRect () const {
	TQIntRect rect;
	rect.Init ( 0, 0, ( int )this->mWidth, ( int )this->mHeight );
	return rect;
}

//----------------------------------------------------------------//
const void* VEXOImage::GetRowAddr ( uint32_t y ) const {
	// Unlike the overload for a writable image, this one leaves the version alone, since nothing
	// can be changed through the result.
	return this->mBitmap + ( size_t )y * this->GetRowSize ();
}

//----------------------------------------------------------------//
void* VEXOImage::GetRowAddr ( uint32_t y ) {

	// Writes through the returned pointer cannot be seen, so asking for it counts as a change.
	// Fetch the address again for later writes: those through a pointer kept from before are not
	// counted.
	++this->mVersion;
	return this->mBitmap + ( size_t )y * this->GetRowSize ();
}

//----------------------------------------------------------------//
uint32_t VEXOImage::GetRowSize () const {

	if ( this->mPixelFormat == TQColor::PIXEL_FMT_INDEX_4 ) {
		// Rounded up, so that an odd last pixel gets a byte of its own: a width of 5 takes 3
		// bytes.
		return ( this->mWidth + 1 ) / 2;
	}
	// The product is in bits and is formed in 64 bits, so that it cannot overflow before the
	// division.
	return ( uint32_t )(( uint64_t )this->mWidth * TQColor::GetDepth ( this->mPixelFormat, this->mColorFormat ) / 8 );
}

//----------------------------------------------------------------//
void VEXOImage::GetSubImage ( TQIntRect rect, void* buffer ) const {

	// The caller's buffer must hold GetSubImageSize bytes for the same rectangle. Where the
	// rectangle reaches outside the image, the buffer keeps what it had, because CopyBits skips
	// that part.
	rect.Bless ();
	VEXOImage target;
	target.Init ( buffer, ( uint32_t )rect.Width (), ( uint32_t )rect.Height (), this->mColorFormat );
	// That Init sets truecolor, but CopyBits demands equal formats, so the pixel format is
	// replaced before the copy. The target does not own the buffer and leaves it in place when it
	// is destroyed.
	target.mPixelFormat = this->mPixelFormat;
	target.CopyBits ( *this, rect.mXMin, rect.mYMin, 0, 0, rect.Width (), rect.Height ());
}

//----------------------------------------------------------------//
uint32_t VEXOImage::GetSubImageSize ( TQIntRect rect ) const {

	// The size does not depend on the order of the corners: a 10 by 4 rectangle with 4 bytes per
	// pixel needs 160 bytes.
	uint64_t width = ( uint64_t )std::abs (( int64_t )rect.mXMax - rect.mXMin );
	uint64_t height = ( uint64_t )std::abs (( int64_t )rect.mYMax - rect.mYMin );
	return ( uint32_t )( height * ( width * TQColor::GetDepth ( this->mPixelFormat, this->mColorFormat ) / 8 ));
}

//----------------------------------------------------------------//
bool VEXOImage::Init ( uint32_t width, uint32_t height, uint32_t colorFmt, uint32_t pixelFmt ) {

	// Clearing first means that whatever fails below leaves an empty image and not the old one.
	this->Clear ();
	if (( width > MAX_DIMENSION ) || ( height > MAX_DIMENSION )) return false;
	if (( colorFmt >= TQColor::TOTAL_COLOR_FMTS ) || ( pixelFmt >= TQColor::TOTAL_PIXEL_FMTS )) return false;

	// The fields come before Alloc, which computes its sizes from them.
	this->mWidth = width;
	this->mHeight = height;
	this->mColorFormat = colorFmt;
	this->mPixelFormat = pixelFmt;
	if ( !this->Alloc ()) {
		this->Clear ();
		return false;
	}
	return true;
}

//----------------------------------------------------------------//
void VEXOImage::Init ( void* bitmap, uint32_t width, uint32_t height, uint32_t colorFmt ) {

	// This overload borrows the pixels: mData stays null, so they are never freed here, and the
	// caller must keep them alive while the image uses them. The choice hangs on const alone: a
	// const void* selects the overload below, which copies.
	this->Clear ();
	this->mWidth = width;
	this->mHeight = height;
	this->mColorFormat = colorFmt;
	this->mPixelFormat = TQColor::PIXEL_FMT_TRUECOLOR;
	this->mBitmap = static_cast < uint8_t* >( bitmap );
}

//----------------------------------------------------------------//
bool VEXOImage::Init ( const void* bitmap, uint32_t width, uint32_t height, uint32_t colorFmt ) {

	if ( !this->Init ( width, height, colorFmt, TQColor::PIXEL_FMT_TRUECOLOR )) return false;
	// The source must hold as many bytes as this image's bitmap, with its rows packed the same
	// way. A null source leaves the pixels zero.
	if ( this->mBitmap && bitmap ) {
		memcpy ( this->mBitmap, bitmap, this->GetBitmapSize ());
	}
	return true;
}

//----------------------------------------------------------------//
bool VEXOImage::IsOpaque () const {

	// True only where opacity is certain. Indexed images, and formats with alpha other than
	// RGBA_8888, answer false without a look at their pixels.
	if ( !this->mBitmap || ( this->mPixelFormat != TQColor::PIXEL_FMT_TRUECOLOR )) return false;

	switch ( this->mColorFormat ) {
		case TQColor::COLOR_FMT_RGB_888:
		case TQColor::COLOR_FMT_RGB_565:
			return true;
		case TQColor::COLOR_FMT_RGBA_8888: {
			const uint8_t* row = this->mBitmap;
			for ( uint32_t y = 0; y < this->mHeight; ++y, row += this->GetRowSize ()) {
				for ( uint32_t x = 0; x < this->mWidth; ++x ) {
					// Alpha is the fourth byte of a pixel. One value below 255 settles the answer,
					// so only an opaque image is read to its end.
					if ( row [( x * 4 ) + 3 ] != 0xFF ) return false;
				}
			}
			return true;
		}
		default:
			return false;
	}
}

//----------------------------------------------------------------//
bool VEXOImage::IsPow2 () const {
	// Zero passes for a power of two, so an empty image returns true.
	return IsPowerOfTwo ( this->mWidth ) && IsPowerOfTwo ( this->mHeight );
}

//----------------------------------------------------------------//
bool VEXOImage::Load ( const char* fileName, uint32_t transform, lua_State* L ) {

	// Cleared before the file is opened, so a missing file also leaves an empty image instead of
	// the previous picture.
	this->Clear ();
	TQFileStream file;
	if ( !fileName || !file.OpenWhole ( fileName )) {
		VEXOLog ( L, VEXO_FileOpenError_S, fileName ? fileName : "" );
		return false;
	}
	return this->Load ( file, transform, fileName, L );
}

//----------------------------------------------------------------//
bool VEXOImage::Load ( TQStream& stream, uint32_t transform, const char* name, lua_State* L ) {

	this->Clear ();

	// The first bytes decide the codec, not the file name. They are peeked, so the decoder still
	// reads the stream from its start; count may be below 8 for a short stream and goes along for
	// that reason.
	uint8_t head [ 8 ];
	uint32_t count = stream.PeekBytes ( head, sizeof ( head ));

	const char* error = nullptr;
	char text [ MESSAGE_SIZE ] = "";
	if ( VEXOPngCodec::IsPng ( head, count )) {
		if ( !VEXOPngCodec::Decode ( *this, stream, transform, text )) error = "PNG";
	}
	else if ( VEXOJpegCodec::IsJpeg ( head, count )) {
		if ( !VEXOJpegCodec::Decode ( *this, stream, transform, text )) error = "JPEG";
	}

	if ( error ) {
		// A decoder may have set up part of the image before it failed; clearing keeps callers
		// from using that.
		this->Clear ();
		char message [ MESSAGE_SIZE * 2 ];
		snprintf ( message, sizeof ( message ), "'%s': %s: %s", name ? name : "stream", error, text );
		VEXOLog ( L, VEXOImage_LoadError_S, message );
		return false;
	}
	// Bytes that match neither signature also arrive here, with the image still cleared from
	// above.
	return this->IsOK ();
}

//----------------------------------------------------------------//
bool VEXOImage::LoadFromBuffer ( VEXOLockableBuffer& buffer, uint32_t transform, lua_State* L ) {

	const void* bytes;
	uint32_t size;
	// The bytes are used only between Lock and Unlock. The result is kept in a variable so that
	// there is one way out and the buffer is unlocked after a failed load too.
	buffer.Lock ( &bytes, &size );
	TQByteStream stream;
	stream.SetBuffer ( bytes, size );
	bool result = this->Load ( stream, transform, "data buffer", L );
	buffer.Unlock ();
	return result;
}

//----------------------------------------------------------------//
bool VEXOImage::MipReduce () {

	// False at 1 by 1 and for an empty image, so a caller can loop until there is no smaller
	// level. A 5 by 3 image goes to 2 by 1, then to 1 by 1; an odd last row or column is dropped.
	if (( this->mWidth == 0 ) || ( this->mHeight == 0 ) || (( this->mWidth <= 1 ) && ( this->mHeight <= 1 ))) return false;

	VEXOImage next;
	// Halving a side of 1 would give 0, so a single column averages pairs of rows and keeps its
	// width; the next branch does the same for a single row.
	if ( this->mWidth == 1 ) {
		if ( !next.Init ( 1, this->mHeight / 2, this->mColorFormat, this->mPixelFormat )) return false;
		for ( uint32_t y = 0; y < next.mHeight; ++y ) {
			next.SetColor ( 0, y, TQColor::Average ( this->GetColor ( 0, y * 2 ), this->GetColor ( 0, y * 2 + 1 )));
		}
	}
	else if ( this->mHeight == 1 ) {
		if ( !next.Init ( this->mWidth / 2, 1, this->mColorFormat, this->mPixelFormat )) return false;
		for ( uint32_t x = 0; x < next.mWidth; ++x ) {
			next.SetColor ( x, 0, TQColor::Average ( this->GetColor ( x * 2, 0 ), this->GetColor ( x * 2 + 1, 0 )));
		}
	}
	else {
		if ( !next.Init ( this->mWidth / 2, this->mHeight / 2, this->mColorFormat, this->mPixelFormat )) return false;
		for ( uint32_t y = 0; y < next.mHeight; ++y ) {
			for ( uint32_t x = 0; x < next.mWidth; ++x ) {
				next.SetColor ( x, y, TQColor::Average (
					this->GetColor ( x * 2, y * 2 ), this->GetColor ( x * 2 + 1, y * 2 ),
					this->GetColor ( x * 2, y * 2 + 1 ), this->GetColor ( x * 2 + 1, y * 2 + 1 )));
			}
		}
	}
	// The smaller level replaces the image only once it is complete; if its memory could not be
	// had, the image is still whole.
	this->TakeStorage ( next );
	return true;
}

//----------------------------------------------------------------//
void VEXOImage::PadToPow2 ( const VEXOImage& image ) {

	TQIntRect rect;
	// The rectangle starts at the origin, so the picture stays in its corner: 100 by 60 becomes
	// 128 by 64, with zeros in the added columns and rows.
	rect.Init ( 0, 0, ( int )GetMinPowerOfTwo ( image.mWidth ), ( int )GetMinPowerOfTwo ( image.mHeight ));
	this->ResizeCanvas ( image, rect );
}

//----------------------------------------------------------------//
bool VEXOImage::ReadColorFormat ( VEXOLuaState& state, int idx, uint32_t& colorFmt, uint32_t fallback ) {
	return VEXOLuaReadConstant ( state, idx, TQColor::TOTAL_COLOR_FMTS, "one of the COLOR_FMT_ constants (0 to 5)", colorFmt, fallback );
}

//----------------------------------------------------------------//
// Source pixel ( 0, 0 ) lands at ( -xMin, -yMin ); the rest of the canvas is
// zero. An indexed image keeps its palette.
void VEXOImage::ResizeCanvas ( const VEXOImage& image, TQIntRect rect ) {

	// Init below clears this image, so when it is its own source its storage is first moved to a
	// temporary.
	if ( &image == this ) {
		VEXOImage source;
		source.TakeStorage ( *this );
		this->ResizeCanvas ( source, rect );
		return;
	}

	rect.Bless ();
	int64_t width = ( int64_t )rect.mXMax - rect.mXMin;
	int64_t height = ( int64_t )rect.mYMax - rect.mYMin;
	// Checked in 64 bits, before the casts to uint32_t. An oversized canvas leaves the image empty
	// and nothing is logged; the Lua handler does that with its own check.
	if (( width > MAX_DIMENSION ) || ( height > MAX_DIMENSION )) {
		this->Clear ();
		return;
	}
	if ( !this->Init (( uint32_t )width, ( uint32_t )height, image.mColorFormat, image.mPixelFormat )) return;
	if ( image.mPalette ) {
		memcpy ( this->mPalette, image.mPalette, TQColor::GetPaletteSize ( this->mPixelFormat, this->mColorFormat ));
	}
	if ( !image.mBitmap || !this->mBitmap ) return;

	// The overlap in canvas coordinates.
	int64_t xFirst = std::max < int64_t >( 0, -( int64_t )rect.mXMin );
	// With a rectangle from -2 to 10 and an image 8 wide, the canvas is 12 wide and the overlap
	// runs from 2 to 10. Cropping from 3 to 6 gives 0 to 3, which reads source columns 3 to 5.
	int64_t xLast = std::min < int64_t >( width, ( int64_t )image.mWidth - rect.mXMin );
	int64_t yFirst = std::max < int64_t >( 0, -( int64_t )rect.mYMin );
	int64_t yLast = std::min < int64_t >( height, ( int64_t )image.mHeight - rect.mYMin );
	if (( xFirst >= xLast ) || ( yFirst >= yLast )) return;

	for ( int64_t y = yFirst; y < yLast; ++y ) {
		uint32_t srcY = ( uint32_t )( y + rect.mYMin );
		// An odd shift moves a 4-bit pixel to the other half of its byte, so these rows go pixel
		// by pixel, while the others are copied whole.
		if ( this->mPixelFormat == TQColor::PIXEL_FMT_INDEX_4 ) {
			for ( int64_t x = xFirst; x < xLast; ++x ) {
				this->SetPixel (( uint32_t )x, ( uint32_t )y, image.GetPixel (( uint32_t )( x + rect.mXMin ), srcY ));
			}
		}
		else {
			uint32_t bytesPerPixel = this->GetBytesPerPixel ();
			memcpy (
				static_cast < uint8_t* >( this->GetRowAddr (( uint32_t )y )) + xFirst * bytesPerPixel,
				static_cast < const uint8_t* >( image.GetRowAddr ( srcY )) + ( xFirst + rect.mXMin ) * bytesPerPixel,
				( size_t )( xLast - xFirst ) * bytesPerPixel );
		}
	}
}

//----------------------------------------------------------------//
void VEXOImage::SetColor ( uint32_t x, uint32_t y, uint32_t color ) {

	// An indexed image has no place for a colour in its pixels, so the call is ignored; change its
	// palette or write an index with SetPixel.
	if ( this->mPixelFormat != TQColor::PIXEL_FMT_TRUECOLOR ) return;
	this->SetPixel ( x, y, TQColor::ConvertFromRGBA ( color, this->mColorFormat ));
}

//----------------------------------------------------------------//
void VEXOImage::SetDrawnTexture ( VEXOObject* texture ) {

	VEXOReassign ( this->mDrawnTexture, texture );
	// Stores which state of the image the texture stands for: any counted change afterwards makes
	// the two versions differ.
	this->mDrawnVersion = this->mVersion;
}

//----------------------------------------------------------------//
void VEXOImage::SetPaletteColor ( uint32_t idx, uint32_t color ) {

	// A palette entry changes how pixels look without any pixel being written, so it has to count
	// as a change of its own.
	++this->mVersion;
	if ( !this->mPalette || ( idx >= TQColor::GetPaletteCount ( this->mPixelFormat ))) return;
	uint32_t bytes = BytesPerColor ( this->mColorFormat );
	TQColor::WritePixel ( this->mPalette + idx * bytes, TQColor::ConvertFromRGBA ( color, this->mColorFormat ), bytes );
}

//----------------------------------------------------------------//
void VEXOImage::SetPixel ( uint32_t x, uint32_t y, uint32_t pixel ) {

	// Takes a value in the image's own format, an index or a packed colour. Positions outside are
	// ignored. The change is counted by the writable GetRowAddr.
	if ( !this->mBitmap || ( x >= this->mWidth ) || ( y >= this->mHeight )) return;
	uint8_t* row = static_cast < uint8_t* >( this->GetRowAddr ( y ));
	if ( this->mPixelFormat == TQColor::PIXEL_FMT_INDEX_4 ) {
		uint8_t& pair = row [ x >> 1 ];
		// Only one half of the byte is replaced. Writing 5 into 0x3A gives 0x5A at an odd column
		// and 0x35 at an even one. Bits of the index above the fourth are dropped.
		pair = ( x & 1 ) ? ( uint8_t )(( pair & 0x0F ) | (( pixel & 0x0F ) << 4 )) : ( uint8_t )(( pair & 0xF0 ) | ( pixel & 0x0F ));
		return;
	}
	uint32_t bytesPerPixel = this->GetBytesPerPixel ();
	TQColor::WritePixel ( row + x * bytesPerPixel, pixel, bytesPerPixel );
}

//----------------------------------------------------------------//
// Takes over the other image's storage and formats; the other is left unset.
void VEXOImage::TakeStorage ( VEXOImage& image ) {

	// The argument must be another image: given itself, this would free the storage about to be
	// taken. The drawn texture is not moved.
	this->Clear ();
	this->mPixelFormat = image.mPixelFormat;
	this->mColorFormat = image.mColorFormat;
	this->mWidth = image.mWidth;
	this->mHeight = image.mHeight;
	this->mData = image.mData;
	this->mPalette = image.mPalette;
	this->mBitmap = image.mBitmap;

	// The pointers must be null before Clear, which would otherwise free the blocks this image has
	// just taken.
	image.mData = nullptr;
	image.mPalette = nullptr;
	image.mBitmap = nullptr;
	image.Clear ();
}

//----------------------------------------------------------------//
VEXOImage::VEXOImage () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOImage::~VEXOImage () {

	this->Clear ();
	// Clear leaves the drawn texture alone, so it is let go separately.
	VEXOReassign < VEXOObject >( this->mDrawnTexture, nullptr );
}

//----------------------------------------------------------------//
bool VEXOImage::WritePNG ( TQStream& stream, lua_State* L ) {

	// Starts empty, so that after a failure a first character shows whether the encoder gave a
	// reason.
	char text [ MESSAGE_SIZE ] = "";
	if ( VEXOPngCodec::Encode ( *this, stream, text )) return true;
	// A stream that failed below the encoder has its own reason, which its
	// owner reports: one failure, one line.
	if ( text [ 0 ] && stream.Flush ()) {
		VEXOLog ( L, VEXOImage_WriteError_S, text );
	}
	// In writePNG this result keeps Commit from running, logged or not.
	return false;
}
