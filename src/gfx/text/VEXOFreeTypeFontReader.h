// VEXOFreeTypeFontReader: reads any font file FreeType opens and renders its
// outlines, anti-aliased, into a dynamic glyph cache. The file is read
// through the virtual file system, so fonts inside mounted archives work.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQLeanArray.h"
#include "gfx/text/VEXOFontReader.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <vector>

class VEXOFreeTypeFontReader : public VEXOFontReader {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOFreeTypeFontReader	();
					~VEXOFreeTypeFontReader	() override;

	void			CloseFontFile		() override;
	void			GetFaceMetrics		( VEXOGlyphSet& glyphSet ) override;
	bool			GetKernVec			( VEXOGlyph& glyph, VEXOGlyph& next, VEXOKernVec& kernVec ) override;
	float			GetLineHeight		() const { return this->mLineHeight; }
	bool			HasFace				() const { return this->mFace != nullptr; }
	bool			HasKerning			() override;
	// Opens face 0 of a font file held in memory (copied); false, with the
	// error logged under 'name', when FreeType cannot read it.
	bool			OpenFace			( const void* data, size_t size, const char* name, lua_State* L = nullptr );
	// OpenFace for bytes the reader takes as they are, with no copy.
	bool			OpenFaceData		( TQLeanArray < unsigned char >& data, const char* name, lua_State* L = nullptr );
	void			OpenFontFile		( VEXOFont& font ) override;
	void			RenderGlyph			( VEXOFont& font, VEXOGlyph& glyph ) override;
	void			SetFaceSize			( float size ) override;

private:
	FT_Library		mLibrary = nullptr;
	FT_Face			mFace = nullptr;
	float			mLineHeight = 0.0f;
	// FreeType reads the face from this memory while it is open.
	TQLeanArray < unsigned char >	mFaceData;
};
