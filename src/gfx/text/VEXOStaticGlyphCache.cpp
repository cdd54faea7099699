// VEXOStaticGlyphCache: page textures held by id, and font images cut into
// square textures.
#include "gfx/text/VEXOStaticGlyphCache.h"

#include "core/VEXOLuaBinding.h"
#include "gfx/device/VEXOTexture.h"
#include "gfx/text/VEXOFont.h"

#include <algorithm>

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOStaticGlyphCache, VEXOGlyphCacheBase ) {
};

//----------------------------------------------------------------//
void VEXOStaticGlyphCache::ClearTextures () {

	// Gives back the holds taken in SetTexture. This must come before the array is cleared, or the
	// pointers would be lost while still held.
	for ( VEXOTexture* texture : this->mTextures ) {
		this->LuaRelease ( texture );
	}
	this->mTextures.Clear ();
}

//----------------------------------------------------------------//
VEXOTextureBase* VEXOStaticGlyphCache::GetGlyphTexture ( VEXOGlyph& glyph ) {
	return this->GetTexture ( glyph.mPageID );
}

//----------------------------------------------------------------//
VEXOTexture* VEXOStaticGlyphCache::GetTexture ( uint32_t pageID ) const {
	return pageID < this->mTextures.Size () ? this->mTextures [ pageID ] : nullptr;
}

//----------------------------------------------------------------//
void VEXOStaticGlyphCache::ReserveTextures ( uint32_t count ) {

	// The old textures are released while the array still lists them; only then are its slots set
	// up anew.
	this->ClearTextures ();
	this->mTextures.TryInit ( count );
}

//----------------------------------------------------------------//
// An image whose height is a multiple of its width gives no empty texture
// at the end.
void VEXOStaticGlyphCache::SetImage ( VEXOFont& font, VEXOImage& image ) {

	// Done before the image is checked, so an unusable image leaves the cache empty rather than
	// with the previous font's textures.
	this->ClearTextures ();

	uint32_t width = image.GetWidth ();
	uint32_t height = image.GetHeight ();
	// The width test also protects the division below from a zero divisor.
	if ( !width || !height || !image.IsOK ()) return;

	// Rounds up, in 64 bits so that the sum cannot wrap. An image 256 wide and 600 high gives 855
	// / 256 = 3 textures, and one 512 high gives 767 / 256 = 2.
	uint32_t count = ( uint32_t )((( uint64_t )height + width - 1 ) / width );
	if ( !this->mTextures.TryInit ( count )) return;

	for ( uint32_t i = 0; i < count; ++i ) {
		// Because count is rounded up, top stays below height for each index, so neither this
		// product nor height - top can wrap.
		uint32_t top = i * width;
		VEXOTexture* texture = new VEXOTexture ();
		// For the 256 by 600 image the strips start at 0, 256 and 512, and the last is min ( 256,
		// 88 ) = 88 high.
		texture->Init ( image, 0, ( int )top, ( int )width, ( int )std::min ( width, height - top ), font.GetFilename ().c_str ());
		texture->SetFilter ( TQGL_LINEAR, TQGL_LINEAR );
		// Storing through SetTexture gives the slot the same hold that ClearTextures later
		// releases.
		this->SetTexture ( i, texture );
	}
}

//----------------------------------------------------------------//
void VEXOStaticGlyphCache::SetTexture ( uint32_t pageID, VEXOTexture* texture ) {

	if ( pageID >= this->mTextures.Size ()) return;
	this->LuaReplace ( this->mTextures [ pageID ], texture );
}

//----------------------------------------------------------------//
VEXOStaticGlyphCache::VEXOStaticGlyphCache () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOStaticGlyphCache::~VEXOStaticGlyphCache () {

	// The array's elements are plain pointers, so destroying it would not release the textures.
	this->ClearTextures ();
}
