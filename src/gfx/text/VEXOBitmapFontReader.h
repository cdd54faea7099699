// VEXOBitmapFontReader: glyphs drawn into ordinary pictures, one picture per
// size. Marker pixels of a row's own colour frame each glyph's box; the
// boxes take the page's character codes in scan order.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "gfx/image/VEXOImage.h"
#include "gfx/text/VEXOFontReader.h"

#include <map>

//================================================================//
// VEXOBitmapGlyph
//================================================================//
struct VEXOBitmapGlyph {
	uint32_t		mBlank = 1;		// 1 when the box holds no visible pixel
	int				mXMin = 0;
	int				mXMax = 0;
	int				mYMin = 0;
	int				mYMax = 0;
	int				mBase = 0;		// marker row - mYMin
};

//================================================================//
// VEXOBitmapFontPage
//================================================================//
class VEXOBitmapFontPage {
public:

	std::map < uint32_t, VEXOBitmapGlyph > mGlyphMap;
	VEXOImage		mImage;
	int				mBase = 0;		// the largest distance from a box's top to its marker row
	int				mHeight = 0;	// the largest box height

	//----------------------------------------------------------------//
					VEXOBitmapFontPage	() = default;
					VEXOBitmapFontPage	( const VEXOBitmapFontPage& ) = delete;
	VEXOBitmapFontPage& operator=		( const VEXOBitmapFontPage& ) = delete;

	void			Load				( const char* filename, const char* charCodes, lua_State* L = nullptr );
	// The boxes of the page image, as Load finds them.
	void			Scan				( const char* charCodes );
};

//================================================================//
// VEXOBitmapFontReader
//================================================================//
class VEXOBitmapFontReader : public VEXOFontReader {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOBitmapFontReader	();
					~VEXOBitmapFontReader	() override;

	void			CloseFontFile		() override {}
	void			GetFaceMetrics		( VEXOGlyphSet& glyphSet ) override;
	bool			GetKernVec			( VEXOGlyph& glyph, VEXOGlyph& next, VEXOKernVec& kernVec ) override;
	VEXOBitmapFontPage& AffirmPage		( float size ) { return this->mPages [ size ]; }
	bool			HasKerning			() override { return false; }
	void			LoadPage			( const char* filename, const char* charCodes, float size, lua_State* L = nullptr );
	void			OpenFontFile		( VEXOFont& font ) override {}
	void			RenderGlyph			( VEXOFont& font, VEXOGlyph& glyph ) override;
	void			SetFaceSize			( float size ) override;

private:
	std::map < float, VEXOBitmapFontPage > mPages;
	VEXOBitmapFontPage* mCurrentPage = nullptr;
};
