// VEXOTexture: the sources a texture loads from, what it keeps to renew
// itself, and its Lua surface.
#include "gfx/device/VEXOTexture.h"

#include "core/VEXOLockableBuffer.h"
#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaBinding.h"
#include "foundation/TQByteStream.h"
#include "foundation/TQFileStream.h"
#include "foundation/TQFileSys.h"
#include "gfx/device/VEXOMultiTexture.h"
#include "gfx/image/VEXOPvrFile.h"
#include "util/VEXOStream.h"

#include <lauxlib.h>

#include <new>

namespace {

// Reads are made in pieces, so that a header claiming more data than the
// stream holds costs no more memory than the stream gives.
const uint32_t READ_CHUNK = 65536;

//----------------------------------------------------------------//
// All size bytes, or false when the stream ends first or the memory for
// them cannot be had.
bool ReadBytes ( TQStream& stream, uint64_t size, std::vector < uint8_t >& bytes ) {

	bytes.clear ();
	try {
		while ( bytes.size () < size ) {
			size_t offset = bytes.size ();
			uint32_t chunk = ( uint32_t )std::min < uint64_t >( READ_CHUNK, size - offset );
			bytes.resize ( offset + chunk );
			if ( stream.ReadBytes ( bytes.data () + offset, chunk ) != chunk ) {
				bytes.clear ();
				return false;
			}
		}
	}
	catch ( const std::bad_alloc& ) {
		std::vector < uint8_t >().swap ( bytes );
		return false;
	}
	return true;
}

} // namespace

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOTexture, VEXOTextureBase ) {

	//----------------------------------------------------------------//
	// texture:load ( source [, transform [, debugName ]] ): source is a file
	// path, an image, a data buffer or a stream.
	static int _load ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOTexture, "U" )

		self->Init ( state, 2 );
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "load", _load ),
	};
};

//----------------------------------------------------------------//
VEXOGfxState* VEXOTexture::AffirmTexture ( VEXOLuaState& state, int idx ) {

	if ( VEXOTextureBase* texture = state.GetLuaObject < VEXOTextureBase >( idx, false )) return texture;
	if ( VEXOMultiTexture* multiTexture = state.GetLuaObject < VEXOMultiTexture >( idx, false )) return multiTexture;

	// A missing file, or bytes no image or PVR reader takes, leave a texture
	// of no size, which the caller could not tell from one that loaded.
	VEXOTexture* texture = new VEXOTexture ();
	if ( !texture->Init ( state, idx ) || ( texture->GetWidth () == 0 ) || ( texture->GetHeight () == 0 )) {
		delete texture;
		return nullptr;
	}
	return texture;
}

//----------------------------------------------------------------//
VEXOTexture* VEXOTexture::AffirmDrawnTexture ( VEXOImage& image ) {

	uint32_t version = 0;
	VEXOTexture* texture = dynamic_cast < VEXOTexture* >( image.GetDrawnTexture ( version ));
	if ( !texture || ( version != image.GetVersion ())) {
		if ( !texture ) {
			texture = new VEXOTexture ();
		}
		// Loaded again in place: the device forgets the old GL texture as it
		// goes, and the image keeps one texture however often it changes.
		texture->Init ( image, "(texture from VEXOImage)" );
		image.SetDrawnTexture ( texture );
	}
	return (( texture->GetWidth () > 0 ) && ( texture->GetHeight () > 0 )) ? texture : nullptr;
}

//----------------------------------------------------------------//
bool VEXOTexture::Init ( VEXOLuaState& state, int idx ) {

	uint32_t transform = state.GetValue < uint32_t >( idx + 1, DEFAULT_TRANSFORM );
	const char* debugName = state.GetValue < const char* >( idx + 2, nullptr );

	if ( state.IsType ( idx, LUA_TSTRING )) {
		this->Init ( state.GetValue < const char* >( idx, "" ), transform, debugName, state );
		return true;
	}
	if ( VEXOImage* image = state.GetLuaObject < VEXOImage >( idx, false )) {
		this->Init ( *image, debugName ? debugName : "(texture from VEXOImage)" );
		return true;
	}
	if ( VEXOLockableBuffer* buffer = state.GetLuaObject < VEXOLockableBuffer >( idx, false )) {
		this->Init ( *buffer, transform, debugName ? debugName : "(texture from VEXODataBuffer)" );
		return true;
	}
	if ( VEXOStream* stream = state.GetLuaObject < VEXOStream >( idx, false )) {
		TQStream* source = stream->GetStream ();
		if ( !source ) return false;
		this->Init ( *source, transform, debugName ? debugName : "(texture from VEXOStream)" );
		return true;
	}
	return false;
}

//----------------------------------------------------------------//
void VEXOTexture::Init ( const char* path, uint32_t transform, const char* debugName, lua_State* L ) {

	this->Clear ();

	STLString absolute = TQFileSys::GetAbsoluteFilePath ( path ? path : "" );
	if ( !path || !TQFileSys::CheckFileExists ( absolute.c_str ())) {
		VEXOLog ( L, VEXO_FileNotFound_S, absolute.c_str ());
		return;
	}
	this->mPath = absolute;
	this->mDebugName = debugName ? debugName : absolute.c_str ();
	this->mTransform = transform;
	this->Load ();
}

//----------------------------------------------------------------//
void VEXOTexture::Init ( const VEXOImage& image, const char* debugName ) {

	this->Clear ();
	if ( !image.IsOK ()) return;

	this->mImage.Copy ( image );
	this->mDebugName = debugName ? debugName : "";
	this->Load ();
}

//----------------------------------------------------------------//
void VEXOTexture::Init ( const VEXOImage& image, int x, int y, int width, int height, const char* debugName ) {

	this->Clear ();
	if ( !image.IsOK () || ( width <= 0 ) || ( height <= 0 )) return;
	if ( !this->mImage.Init (( uint32_t )width, ( uint32_t )height, image.GetColorFormat (), image.GetPixelFormat ())) return;

	this->mImage.CopyBits ( image, x, y, 0, 0, width, height );
	this->mDebugName = debugName ? debugName : "";
	this->Load ();
}

//----------------------------------------------------------------//
// An image first; failing that, a PVR file of the length its header gives.
void VEXOTexture::Init ( TQStream& stream, uint32_t transform, const char* debugName ) {

	this->Clear ();

	// A failed image read may have consumed bytes: the PVR header is looked
	// for where the data starts, or not at all when the stream cannot go back.
	uint32_t start = stream.GetCursor ();
	if ( !this->mImage.Load ( stream, transform, debugName )) {
		uint8_t header [ VEXOPvrFile::HEADER_SIZE ];
		bool atStart = ( stream.GetCursor () == start ) || ( stream.Seek ( start, SEEK_SET ) == 0 );
		if ( atStart && ( stream.PeekBytes ( header, sizeof ( header )) == sizeof ( header )) && VEXOPvrFile::IsPVR ( header, sizeof ( header ))) {
			uint64_t size = ( uint64_t )VEXOPvrFile::ReadField ( header, VEXOPvrFile::DATA_LENGTH_OFFSET ) + VEXOPvrFile::HEADER_SIZE;
			std::vector < uint8_t > bytes;
			if (( size <= UINT32_MAX ) && ReadBytes ( stream, size, bytes )) {
				this->TakePVRData ( bytes );
			}
		}
	}
	if ( !this->mImage.IsOK () && !this->HasPVRData ()) return;

	this->mTransform = transform;
	this->mDebugName = debugName ? debugName : "";
	this->Load ();
}

//----------------------------------------------------------------//
void VEXOTexture::Init ( VEXOLockableBuffer& buffer, uint32_t transform, const char* debugName ) {

	const void* bytes = nullptr;
	uint32_t size = 0;
	buffer.Lock ( &bytes, &size );
	TQByteStream stream;
	stream.SetBuffer ( bytes, size );
	this->Init ( stream, transform, debugName );
	buffer.Unlock ();
}

//----------------------------------------------------------------//
bool VEXOTexture::IsRenewable () {

	return !this->mPath.empty () || this->mImage.IsOK () || this->HasPVRData ();
}

//----------------------------------------------------------------//
void VEXOTexture::OnClear () {

	VEXOTextureBase::OnClear ();
	this->mPath.clear ();
	this->mDebugName.clear ();
	this->mImage.Clear ();
	std::vector < uint8_t >().swap ( this->mPVRData );
}

//----------------------------------------------------------------//
// A file texture drops its pixels once they are on the GPU and reads the
// file again when it must be renewed; one from memory keeps them.
void VEXOTexture::OnCreate () {

	if ( this->mImage.IsOK ()) {
		this->CreateTextureFromImage ( this->mImage );
	}
	else if ( this->HasPVRData ()) {
		this->CreateTextureFromPVR ( this->mPVRData.data (), ( uint32_t )this->mPVRData.size ());
	}

	if ( !this->mPath.empty ()) {
		this->mImage.Clear ();
		std::vector < uint8_t >().swap ( this->mPVRData );
	}
}

//----------------------------------------------------------------//
void VEXOTexture::OnLoad () {

	if ( !this->mPath.empty ()) {
		this->mImage.Load ( this->mPath.c_str (), this->mTransform );
		if ( !this->mImage.IsOK ()) {
			TQFileStream file;
			std::vector < uint8_t > bytes;
			if ( file.OpenWhole ( this->mPath.c_str ()) && ReadBytes ( file, file.GetLength (), bytes )) {
				this->TakePVRData ( bytes );
			}
		}
	}

	if ( this->mImage.IsOK ()) {
		this->SetSize ( this->mImage.GetWidth (), this->mImage.GetHeight ());
	}
	else if ( this->HasPVRData ()) {
		const uint8_t* data = this->mPVRData.data ();
		this->SetSize ( VEXOPvrFile::ReadField ( data, VEXOPvrFile::WIDTH_OFFSET ), VEXOPvrFile::ReadField ( data, VEXOPvrFile::HEIGHT_OFFSET ));
	}
}

//----------------------------------------------------------------//
void VEXOTexture::TakePVRData ( std::vector < uint8_t >& bytes ) {

	if ( VEXOPvrFile::IsPVR ( bytes.data (), bytes.size ())) {
		this->mPVRData.swap ( bytes );
	}
	std::vector < uint8_t >().swap ( bytes );
}

//----------------------------------------------------------------//
// Only the path is kept, and the file is read back with the default transform.
void VEXOTexture::SerializeIn ( VEXOLuaState& state, VEXODeserializer& serializer ) {

	STLString path = state.GetField < STLString >( -1, "mPath", STLString ());
	if ( !path.empty ()) {
		this->Init ( path.c_str (), DEFAULT_TRANSFORM, nullptr, state );
	}
}

//----------------------------------------------------------------//
void VEXOTexture::SerializeOut ( VEXOLuaState& state, VEXOSerializer& serializer ) {

	state.SetField ( -1, "mPath", TQFileSys::GetRelativePath ( this->mPath.c_str ()));
}

//----------------------------------------------------------------//
VEXOTexture::VEXOTexture () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOTexture::~VEXOTexture () {

	this->Clear ();
}
