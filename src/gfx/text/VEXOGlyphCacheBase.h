// VEXOGlyphCacheBase: where a font's glyph pixels live. A dynamic cache packs
// glyphs into pages as readers render them; a static one holds ready-made
// page textures.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaObject.h"

class VEXOFont;
class VEXOGlyph;
class VEXOImage;
class VEXOTextureBase;

class VEXOGlyphCacheBase : public virtual VEXOLuaObject {
	VEXO_LUA_BASE_CLASS
public:

	//----------------------------------------------------------------//
					VEXOGlyphCacheBase	();
					~VEXOGlyphCacheBase	() override;

	uint32_t		GetColorFormat		() const { return this->mColorFormat; }
	// The image holding the glyph's pixels, or null.
	virtual VEXOImage*	GetGlyphImage	( VEXOGlyph& glyph ) = 0;
	virtual VEXOTextureBase* GetGlyphTexture ( VEXOGlyph& glyph ) = 0;
	// A new image of the whole cache, which the caller owns; null when there is none.
	virtual VEXOImage*	GetImage		() = 0;
	virtual bool	IsDynamic			() = 0;
	// Finds room for the glyph and sets its page and source position.
	virtual void	PlaceGlyph			( VEXOFont& font, VEXOGlyph& glyph ) = 0;
	virtual void	RemoveGlyph			( VEXOGlyph& glyph ) = 0;
	virtual void	SetImage			( VEXOFont& font, VEXOImage& image ) = 0;

protected:
	uint32_t		mColorFormat = 0;	// of pages made from now on; alpha only by default
};
