// VEXOFontReader: what a font needs of its glyph source: line metrics per
// size, kerning of glyph pairs, and glyph metrics and pixels. The font calls
// it only between an open and a close of its file.
#pragma once

#include "core/VEXOLuaObject.h"

class VEXOFont;
class VEXOGlyph;
class VEXOGlyphSet;
struct VEXOKernVec;

class VEXOFontReader : public virtual VEXOLuaObject {
public:

	//----------------------------------------------------------------//
					VEXOFontReader		();
					~VEXOFontReader		() override;

	virtual void	CloseFontFile		() = 0;
	// Fills the set's line height and ascent for the current size.
	virtual void	GetFaceMetrics		( VEXOGlyphSet& glyphSet ) = 0;
	// True, with the entry filled, when the pair kerns by a non-zero amount;
	// otherwise the entry is zeroed.
	virtual bool	GetKernVec			( VEXOGlyph& glyph, VEXOGlyph& next, VEXOKernVec& kernVec ) = 0;
	virtual bool	HasKerning			() = 0;
	virtual void	OpenFontFile		( VEXOFont& font ) = 0;
	// Fills the glyph's metrics and, when the font's cache is dynamic,
	// places the glyph there and draws its pixels.
	virtual void	RenderGlyph			( VEXOFont& font, VEXOGlyph& glyph ) = 0;
	// Pixels; selects the size for the calls that follow.
	virtual void	SetFaceSize			( float size ) = 0;
};
