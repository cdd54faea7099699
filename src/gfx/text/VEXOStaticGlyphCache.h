// VEXOStaticGlyphCache: a glyph cache of ready-made textures, one per page:
// the pages of a BMFont file, or a tall font image cut into squares. Glyphs
// are never rendered into it.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQLeanArray.h"
#include "gfx/text/VEXOGlyphCacheBase.h"

class VEXOTexture;

class VEXOStaticGlyphCache : public VEXOGlyphCacheBase {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOStaticGlyphCache	();
					~VEXOStaticGlyphCache	() override;

	void			ClearTextures		();
	VEXOImage*		GetGlyphImage		( VEXOGlyph& glyph ) override { return nullptr; }
	// Null for a page the cache has no texture for.
	VEXOTextureBase* GetGlyphTexture	( VEXOGlyph& glyph ) override;
	VEXOImage*		GetImage			() override { return nullptr; }
	uint32_t		GetTextureCount		() const { return this->mTextures.Size (); }
	VEXOTexture*	GetTexture			( uint32_t pageID ) const;
	bool			IsDynamic			() override { return false; }
	void			PlaceGlyph			( VEXOFont& font, VEXOGlyph& glyph ) override {}
	void			RemoveGlyph			( VEXOGlyph& glyph ) override {}
	// Empty slots for count pages; the textures held before are released.
	void			ReserveTextures		( uint32_t count );
	// Cuts the image into squares its width wide, from the top; the last one
	// holds what remains.
	void			SetImage			( VEXOFont& font, VEXOImage& image ) override;
	// Retains the texture; an id past the reserved slots is ignored.
	void			SetTexture			( uint32_t pageID, VEXOTexture* texture );

private:
	TQLeanArray < VEXOTexture* > mTextures;
};
