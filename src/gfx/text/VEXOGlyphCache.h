// VEXOGlyphCache: the dynamic glyph cache. Readers render glyphs into its
// pages, images 1024 pixels wide that grow downward as rows are added and
// are uploaded as image textures.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQLeanArray.h"
#include "gfx/text/VEXOGlyphCacheBase.h"
#include "gfx/text/VEXOSpanList.h"

class VEXOImageTexture;

//================================================================//
// VEXOGlyphCachePage
//================================================================//
// Rows of cells, packed shelf by shelf: a row's height is that of the glyph
// that opened it, and later glyphs join a row when they fill most of it.
class VEXOGlyphCachePage {
public:

	static constexpr uint32_t WIDTH = 1024;
	static constexpr uint32_t MAX_HEIGHT = 1024;
	static constexpr uint32_t MIN_HEIGHT = 8;
	// Cells carry two spare pixels right and below, so filtering never
	// reaches a neighbour.
	static constexpr uint32_t PADDING = 2;

	typedef VEXOSpanList < VEXOGlyph* > Columns;
	typedef VEXOSpanList < Columns > Rows;

	Rows				mRows;
	VEXOImageTexture*	mImageTexture = nullptr;
	uint32_t			mColorFormat = 0;
	float				mThreshold = 0.8f;	// a row takes cells at least this share of its height

	//----------------------------------------------------------------//
					VEXOGlyphCachePage	( uint32_t colorFormat ) : mColorFormat ( colorFormat ) {}
					~VEXOGlyphCachePage	();
					VEXOGlyphCachePage	( const VEXOGlyphCachePage& ) = delete;
	VEXOGlyphCachePage& operator=		( const VEXOGlyphCachePage& ) = delete;

	void			AffirmImage			( VEXOFont& font );
	// False when the page has no room for the glyph's cell.
	bool			Alloc				( VEXOFont& font, VEXOGlyph& glyph );
	// Whether an empty page holds a cell of the glyph's size.
	static bool		Fits				( const VEXOGlyph& glyph );
};

//================================================================//
// VEXOGlyphCache
//================================================================//
class VEXOGlyphCache : public VEXOGlyphCacheBase {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOGlyphCache		();
					~VEXOGlyphCache		() override;

	VEXOImage*		GetGlyphImage		( VEXOGlyph& glyph ) override;
	VEXOTextureBase* GetGlyphTexture	( VEXOGlyph& glyph ) override;
	VEXOImage*		GetImage			() override;
	VEXOGlyphCachePage* GetPage			( uint32_t pageID );
	uint32_t		GetPageCount		() const { return this->mPages.Size (); }
	bool			IsDynamic			() override { return true; }
	// A glyph no page could ever hold keeps no page: it is never drawn, and
	// no page is added for it.
	void			PlaceGlyph			( VEXOFont& font, VEXOGlyph& glyph ) override;
	void			RemoveGlyph			( VEXOGlyph& glyph ) override {}
	void			SetImage			( VEXOFont& font, VEXOImage& image ) override {}

private:
	TQLeanArray < VEXOGlyphCachePage* > mPages;
};
