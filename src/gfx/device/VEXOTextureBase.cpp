// VEXOTextureBase: uploads from images and PVR data, binding with lazy
// sampling parameters, and the memory the device is told of.
#include "gfx/device/VEXOTextureBase.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaBinding.h"
#include "gfx/device/VEXOGfxDevice.h"
#include "gfx/image/VEXOImage.h"
#include "gfx/image/VEXOPvrFile.h"

#include <lauxlib.h>

#include <vector>

namespace {

//----------------------------------------------------------------//
// The GL format and component type a truecolour image uploads with; false
// for palette images and colour formats GL has no form for.
bool FindImageFormat ( const VEXOImage& image, uint32_t& format, uint32_t& type ) {

	if ( image.GetPixelFormat () != TQColor::PIXEL_FMT_TRUECOLOR ) return false;

	// format and type are written only on success. They must describe the bitmap's real layout: a
	// 4 by 4 image is 32 bytes as RGB_565, one short a pixel, but 48 as RGB_888.
	switch ( image.GetColorFormat ()) {
		case TQColor::COLOR_FMT_A_8:		format = TQGL_ALPHA;	type = TQGL_PIXEL_TYPE_UNSIGNED_BYTE;			return true;
		case TQColor::COLOR_FMT_RGB_888:	format = TQGL_RGB;		type = TQGL_PIXEL_TYPE_UNSIGNED_BYTE;			return true;
		case TQColor::COLOR_FMT_RGB_565:	format = TQGL_RGB;		type = TQGL_PIXEL_TYPE_UNSIGNED_SHORT_5_6_5;	return true;
		case TQColor::COLOR_FMT_RGBA_4444:	format = TQGL_RGBA;		type = TQGL_PIXEL_TYPE_UNSIGNED_SHORT_4_4_4_4;	return true;
		case TQColor::COLOR_FMT_RGBA_8888:	format = TQGL_RGBA;		type = TQGL_PIXEL_TYPE_UNSIGNED_BYTE;			return true;
		default:							return false;
	}
}

//----------------------------------------------------------------//
bool IsMipmapFilter ( uint32_t filter ) {

	// Only the min filter is tested with this, since GL uses mipmaps for minification alone.
	return ( filter == TQGL_LINEAR_MIPMAP_LINEAR ) || ( filter == TQGL_LINEAR_MIPMAP_NEAREST ) ||
		( filter == TQGL_NEAREST_MIPMAP_LINEAR ) || ( filter == TQGL_NEAREST_MIPMAP_NEAREST );
}

} // namespace

//================================================================//
// Lua
//================================================================//

VEXO_LUA_BASE ( VEXOTextureBase, VEXOGfxResource ) {

	//----------------------------------------------------------------//
	// texture:getSize ()
	static int _getSize ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOTextureBase, "U" )

		return state.Push ( self->mWidth, self->mHeight );
	}

	//----------------------------------------------------------------//
	// texture:setFilter ( min [, mag ] ): mag defaults to min.
	static int _setFilter ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOTextureBase, "UN" )

		uint32_t min = state.GetValue < uint32_t >( 2, TQGL_LINEAR );
		self->SetFilter ( min, state.GetValue < uint32_t >( 3, min ));
		return 0;
	}

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_GL_CONST ( DEPTH_COMPONENT16 ),
		VEXO_GL_CONST ( LINEAR ),
		VEXO_GL_CONST ( LINEAR_MIPMAP_LINEAR ),
		VEXO_GL_CONST ( LINEAR_MIPMAP_NEAREST ),
		VEXO_GL_CONST ( NEAREST ),
		VEXO_GL_CONST ( NEAREST_MIPMAP_LINEAR ),
		VEXO_GL_CONST ( NEAREST_MIPMAP_NEAREST ),
		VEXO_GL_CONST ( RGB5_A1 ),
		VEXO_GL_CONST ( RGBA4 ),
		VEXO_GL_CONST ( RGBA8 ),
		VEXO_GL_CONST ( STENCIL_INDEX8 ),
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "getSize", _getSize ),
		Method < &VEXOTextureBase::Clear >( "release" ),
		Handler ( "setFilter", _setFilter ),
		Method < &VEXOTextureBase::SetWrap >( "setWrap" ),
	};
};

//----------------------------------------------------------------//
uint32_t VEXOTextureBase::BeginTexture () {

	// Leaves the new texture bound, because the upload calls that follow act on whatever is bound.
	// A result of 0 means GL gave no name, and both callers then give up before any upload.
	this->mGLTexID = tqglCreateTexture ();
	if ( this->mGLTexID ) {
		tqglBindTexture ( this->mGLTexID );
	}
	return this->mGLTexID;
}

//----------------------------------------------------------------//
bool VEXOTextureBase::CreateTextureFromImage ( const VEXOImage& image ) {

	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	if ( !image.IsOK () || !device || !device->HasContext ()) return false;
	// Errors left by earlier GL calls are dropped first; otherwise DropOnError would blame them on
	// this upload and delete a good texture.
	device->ClearErrors ();

	this->SetSize ( image.GetWidth (), image.GetHeight ());
	// Only a warning: the upload goes ahead at the image's own size.
	if ( !image.IsPow2 ()) {
		VEXOLog ( nullptr, VEXOTexture_NonPowerOfTwo_SDD, this->mDebugName.c_str (), ( int )this->mWidth, ( int )this->mHeight );
	}

	// An image GL cannot take leaves no texture, so the resource fails
	// rather than drawing as a blank texture.
	uint32_t format = 0;
	uint32_t type = 0;
	// Tested before BeginTexture, so that a refusal leaves no GL name to delete.
	if ( !FindImageFormat ( image, format, type )) {
		STLString what = STLString ( "TEXTURE '" ) + this->mDebugName + "'";
		VEXOLog ( nullptr, VEXO_ParserError_SS, what.c_str (), "the image has no truecolour format a texture can hold" );
		return false;
	}
	if ( !this->BeginTexture ()) return false;

	// Kept so that UpdateTextureFromImage can tell whether a later image still fits this texture.
	this->mGLPixelFormat = format;
	this->mGLPixelType = type;
	this->mOpaque = image.IsOpaque ();
	// The format is passed twice, as the texture's internal format and as that of the source
	// pixels; OpenGL ES 2 requires the two to be equal.
	tqglTexImage2D ( 0, format, this->mWidth, this->mHeight, format, type, image.GetBitmap ());
	this->mTextureSize = image.GetBitmapSize ();
	if ( this->DropOnError ( *device )) return false;

	// With a mipmap filter GL treats a texture as incomplete unless its whole chain is present: an
	// 8 by 8 texture needs levels 1 to 3, at 4, 2 and 1 pixels a side. The reduction works on a
	// copy, as the caller's image must stay as it is, and each level adds to the memory counted.
	if ( IsMipmapFilter ( this->mMinFilter )) {
		VEXOImage mipmap;
		mipmap.Copy ( image );
		for ( int level = 1; mipmap.MipReduce (); ++level ) {
			tqglTexImage2D ( level, format, mipmap.GetWidth (), mipmap.GetHeight (), format, type, mipmap.GetBitmap ());
			this->mTextureSize += mipmap.GetBitmapSize ();
			if ( this->DropOnError ( *device )) return false;
		}
	}

	this->FinishTexture ( *device );
	return true;
}

//----------------------------------------------------------------//
// Every level is checked against the data before the first upload. GL
// errors are logged: a context without the compressed formats (PVRTC on
// most desktop drivers) reports them here.
bool VEXOTextureBase::CreateTextureFromPVR ( const void* data, uint32_t size ) {

	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	if ( !device || !device->HasContext ()) return false;
	device->ClearErrors ();
	// Data without a PVR header is turned down silently, while a PVR file that fails to parse is
	// logged with its reason.
	if ( !VEXOPvrFile::IsPVR ( data, size )) return false;

	VEXOPvrFile file;
	// The device's texture limit goes into the parse, so a file is judged against it before any GL
	// name is made.
	if ( !file.Parse ( data, size, device->GetMaxTextureSize ())) {
		STLString what = STLString ( "PVR '" ) + this->mDebugName + "'";
		VEXOLog ( nullptr, VEXO_ParserError_SS, what.c_str (), file.GetError ());
		return false;
	}

	this->SetSize ( file.GetWidth (), file.GetHeight ());
	if ( !this->BeginTexture ()) return false;
	this->mGLPixelFormat = file.GetGLFormat ();
	this->mGLPixelType = file.GetGLType ();
	// Starts at zero because the loop adds up the levels, whereas an image upload assigns its
	// first level's size.
	this->mTextureSize = 0;
	// The pixels are not examined for alpha, so the texture is not claimed to be opaque.
	this->mOpaque = false;

	const uint8_t* bytes = static_cast < const uint8_t* >( data );
	// Level offsets count from the start of the data, header included, so they are added to the
	// pointer as it was passed in.
	for ( uint32_t i = 0; i < file.GetLevelCount (); ++i ) {
		const VEXOPvrFile::Level& level = file.GetLevel ( i );
		if ( file.IsCompressed ()) {
			// GL needs the byte size of a compressed level spelled out, and takes no component
			// type for it.
			tqglCompressedTexImage2D (( int )i, this->mGLPixelFormat, level.mWidth, level.mHeight, level.mSize, bytes + level.mOffset );
		}
		else {
			tqglTexImage2D (( int )i, this->mGLPixelFormat, level.mWidth, level.mHeight, this->mGLPixelFormat, this->mGLPixelType, bytes + level.mOffset );
		}
		this->mTextureSize += level.mSize;
		// An error at any level gives up the whole texture, with the levels already uploaded.
		if ( this->DropOnError ( *device )) return false;
	}

	this->FinishTexture ( *device );
	return true;
}

//----------------------------------------------------------------//
bool VEXOTextureBase::DropOnError ( VEXOGfxDevice& device ) {

	// True means the texture is gone and the caller must return at once. It has to run before
	// FinishTexture, while the device has not yet been told of the memory.
	if ( !device.LogErrors ()) return false;
	// The name is deleted and zeroed before Clear, so that OnDestroy, finding no name, stops short
	// of reporting as freed memory that was never reported as allocated.
	tqglDeleteTexture ( this->mGLTexID );
	this->mGLTexID = 0;
	this->mTextureSize = 0;
	this->Clear ();
	return true;
}

//----------------------------------------------------------------//
void VEXOTextureBase::FinishTexture ( VEXOGfxDevice& device ) {

	// OnDestroy and OnInvalidate report the same name and size back, so neither may change while
	// the GL texture lives, or the device's total would drift.
	device.ReportTextureAlloc ( this->mDebugName.c_str (), this->mTextureSize );
	// A new GL texture starts with GL's own sampling defaults, so the next bind must send this
	// object's settings, even if they were sent to an earlier texture.
	this->mIsDirty = true;
}

//----------------------------------------------------------------//
bool VEXOTextureBase::LoadGfxState ( VEXOGfxDevice& device ) {

	// Goes through the device, not straight to GL, because the device keeps track of which texture
	// its units hold.
	return device.SetTexture ( this );
}

//----------------------------------------------------------------//
void VEXOTextureBase::OnBind () {

	// A texture that failed to load binds nothing, and its dirty flag stays set for a later one.
	if ( !this->mGLTexID ) return;
	tqglBindTexture ( this->mGLTexID );

	// GL keeps these parameters in the texture object that is bound, so they are sent after the
	// bind, and again only when a setter or a new upload has marked them dirty.
	if ( this->mIsDirty ) {
		tqglTexParameteri ( TQGL_TEXTURE_WRAP_S, this->mWrap );
		tqglTexParameteri ( TQGL_TEXTURE_WRAP_T, this->mWrap );
		tqglTexParameteri ( TQGL_TEXTURE_MIN_FILTER, this->mMinFilter );
		tqglTexParameteri ( TQGL_TEXTURE_MAG_FILTER, this->mMagFilter );
		this->mIsDirty = false;
	}
}

//----------------------------------------------------------------//
void VEXOTextureBase::OnClear () {

	// VEXOTexture::AffirmTexture and AffirmDrawnTexture read a size of zero as nothing loaded, so
	// a cleared texture must not keep its old size.
	this->mOpaque = false;
	this->SetSize ( 0, 0 );
}

//----------------------------------------------------------------//
// A unit may hold the texture without a GL texture (one that failed), and
// must let go of it all the same.
void VEXOTextureBase::OnDestroy () {

	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	if ( device ) {
		device->ForgetTexture ( *this );
	}
	if ( !this->mGLTexID ) return;
	if ( device ) {
		// The report comes before the size is zeroed below. The name is handed to the device to
		// delete, not deleted here as DropOnError does in the middle of an upload.
		device->ReportTextureFree ( this->mDebugName.c_str (), this->mTextureSize );
		device->PushDeleter ( VEXOGfxDeleter::DELETE_TEXTURE, this->mGLTexID );
	}
	this->mGLTexID = 0;
	this->mTextureSize = 0;
}

//----------------------------------------------------------------//
// The texture went with its context: its memory is counted as freed, so
// that the device's figure stays true when the texture is made again.
void VEXOTextureBase::OnInvalidate () {

	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	if ( this->mGLTexID && device ) {
		device->ReportTextureFree ( this->mDebugName.c_str (), this->mTextureSize );
	}
	// Nothing is deleted: the name belonged to the lost context, and in a new one the same number
	// could name another texture.
	this->mGLTexID = 0;
	this->mTextureSize = 0;
}

//----------------------------------------------------------------//
void VEXOTextureBase::SetFilter ( uint32_t min, uint32_t mag ) {

	// Makes no GL call, so it can be used before the texture or a context exists; OnBind sends the
	// values.
	this->mMinFilter = min;
	this->mMagFilter = mag;
	this->mIsDirty = true;
}

//----------------------------------------------------------------//
void VEXOTextureBase::SetSize ( uint32_t width, uint32_t height ) {

	// Records the figures only; GL storage is sized by the upload calls.
	this->mWidth = width;
	this->mHeight = height;
}

//----------------------------------------------------------------//
void VEXOTextureBase::SetWrap ( bool repeat ) {

	// One setting serves both axes, and it too waits for the next bind.
	this->mWrap = repeat ? TQGL_REPEAT : TQGL_CLAMP_TO_EDGE;
	this->mIsDirty = true;
}

//----------------------------------------------------------------//
void VEXOTextureBase::UpdateTextureFromImage ( const VEXOImage& image, TQIntRect rect ) {

	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	if ( !device || !device->HasContext ()) return;

	// A texture of another shape would have GL read the wrong number of
	// bytes from the image, so it is made again.
	uint32_t format = 0;
	uint32_t type = 0;
	// The order matters: format and type are meaningful only once FindImageFormat has succeeded. A
	// 64 by 64 RGBA_4444 image does not fit a 64 by 64 RGBA_8888 texture: the format agrees but
	// the type differs.
	bool sameShape = image.IsOK () && FindImageFormat ( image, format, type ) && ( format == this->mGLPixelFormat ) && ( type == this->mGLPixelType ) &&
		( image.GetWidth () == this->mWidth ) && ( image.GetHeight () == this->mHeight );
	if ( !sameShape ) {
		// Called by its qualified name, so no override runs. It reports the old memory as freed
		// and zeroes the name, which sends control into the creation branch below.
		VEXOTextureBase::OnDestroy ();
	}
	if ( !this->mGLTexID ) {
		// Creation uploads the whole image, so the rectangle no longer matters.
		this->CreateTextureFromImage ( image );
		return;
	}

	tqglBindTexture ( this->mGLTexID );
	rect.Bless ();
	// Cuts the rectangle down to the image: on one 64 wide, x from 60 to 70 becomes 60 to 64, 4
	// pixels. One that lies wholly outside is left with no area and uploads nothing.
	image.GetRect ().Clip ( rect );
	if (( rect.Width () <= 0 ) || ( rect.Height () <= 0 )) return;

	// A full update can pass the image's bitmap directly and look at its opacity afresh.
	if (( rect.Width () == ( int )this->mWidth ) && ( rect.Height () == ( int )this->mHeight )) {
		this->mOpaque = image.IsOpaque ();
		tqglTexSubImage2D ( 0, 0, 0, this->mWidth, this->mHeight, format, type, image.GetBitmap ());
	}
	else {
		// The part is not examined for alpha, so the texture stops counting as opaque until a full
		// upload finds it so.
		this->mOpaque = false;
		// The upload call is given no row stride, and rows of the part lie a full image width
		// apart in the bitmap, so they are first gathered into a buffer: 10 by 5 pixels of
		// RGBA_8888 make 200 bytes.
		std::vector < uint8_t > buffer ( image.GetSubImageSize ( rect ));
		image.GetSubImage ( rect, buffer.data ());
		tqglTexSubImage2D ( 0, rect.mXMin, rect.mYMin, ( uint32_t )rect.Width (), ( uint32_t )rect.Height (), format, type, buffer.data ());
	}
	// Errors are only logged here; unlike a failed creation, a failed update keeps the texture.
	device->LogErrors ();
}

//----------------------------------------------------------------//
VEXOTextureBase::VEXOTextureBase () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
// The device's units must not go on naming this texture: a new one made at
// the same address would be taken as bound already. Clearing it has the
// device forget it.
VEXOTextureBase::~VEXOTextureBase () {

	// Virtual calls made from here reach no further down than this class, so a derived class with
	// state of its own clears it in its own destructor, as VEXOTexture does.
	this->Clear ();
}
