// Stand-ins for a font's reader and cache that script what a font asks of
// them, and a fixture with the graphics layer's classes registered.
#pragma once

#include "core/VEXOLuaRegistration.h"
#include "gfx/VEXOTextFixtures.h"
#include "gfx/text/VEXOFont.h"
#include "gfx/text/VEXOFontReader.h"
#include "gfx/text/VEXOGlyphCacheBase.h"

#include <map>
#include <string>
#include <utility>

//================================================================//
// ScriptedFontReader
//================================================================//
// Glyph metrics derived from the code point, kerning from a table of pairs;
// every call is written into a journal.
class ScriptedFontReader : public VEXOFontReader {
public:

	std::map < std::pair < uint32_t, uint32_t >, float > mKerning;
	bool		mHasKerning = true;
	std::string	mJournal;

	ScriptedFontReader () {
		this->SetType < ScriptedFontReader, VEXOFontReader >( this );
	}

	void CloseFontFile () override { this->mJournal += "close;"; }

	void GetFaceMetrics ( VEXOGlyphSet& glyphSet ) override {
		glyphSet.mHeight = glyphSet.mSize * 1.5f;
		glyphSet.mAscent = glyphSet.mSize;
	}

	bool GetKernVec ( VEXOGlyph& glyph, VEXOGlyph& next, VEXOKernVec& kernVec ) override {
		kernVec = VEXOKernVec ();
		auto found = this->mKerning.find ({ glyph.mCode, next.mCode });
		if ( found == this->mKerning.end ()) return false;
		kernVec.mX = found->second;
		kernVec.mName = next.mCode;
		return true;
	}

	bool HasKerning () override { return this->mHasKerning; }
	void OpenFontFile ( VEXOFont& font ) override { this->mJournal += "open;"; }

	void RenderGlyph ( VEXOFont& font, VEXOGlyph& glyph ) override {
		this->mJournal += "render " + std::to_string ( glyph.mCode ) + ";";
		glyph.mWidth = ( float )( glyph.mCode % 10 );
		glyph.mAdvanceX = glyph.mWidth + 1.0f;
		if ( font.GetCache () && font.GetCache ()->IsDynamic ()) {
			font.GetCache ()->PlaceGlyph ( font, glyph );
		}
	}

	void SetFaceSize ( float size ) override { this->mJournal += "size " + std::to_string (( int )size ) + ";"; }
	VEXOLuaClass* GetLuaClass () override { return AffirmGlobal < VEXOLuaFactoryClass < ScriptedFontReader > >(); }
	const char* TypeName () const override { return "ScriptedFontReader"; }
};

//================================================================//
// CountingGlyphCache
//================================================================//
// Puts every glyph on page 0 at the origin and counts the placements.
class CountingGlyphCache : public VEXOGlyphCacheBase {
public:

	bool		mDynamic = true;
	uint32_t	mPlaced = 0;

	CountingGlyphCache () {
		this->SetType < CountingGlyphCache, VEXOGlyphCacheBase >( this );
	}

	VEXOImage* GetGlyphImage ( VEXOGlyph& glyph ) override { return nullptr; }
	VEXOTextureBase* GetGlyphTexture ( VEXOGlyph& glyph ) override { return nullptr; }
	VEXOImage* GetImage () override { return nullptr; }
	bool IsDynamic () override { return this->mDynamic; }
	void PlaceGlyph ( VEXOFont& font, VEXOGlyph& glyph ) override { glyph.mPageID = 0; ++this->mPlaced; }
	void RemoveGlyph ( VEXOGlyph& glyph ) override {}
	void SetImage ( VEXOFont& font, VEXOImage& image ) override {}
	VEXOLuaClass* GetLuaClass () override { return AffirmGlobal < VEXOLuaFactoryClass < CountingGlyphCache > >(); }
	const char* TypeName () const override { return "CountingGlyphCache"; }
};

//================================================================//
// FontFixture
//================================================================//
class FontFixture : public VEXOTextFixture {
protected:

	void SetUp () override {
		VEXOTextFixture::SetUp ();
		VEXOLuaState state ( this->L );
		RegisterFactory < ScriptedFontReader >( state );
		RegisterFactory < CountingGlyphCache >( state );
	}

	// A font bound to Lua as the global 'name'.
	VEXOFont* MakeFont ( const char* name = "font" ) {
		VEXOFont* font = new VEXOFont ();
		VEXOLuaState state ( this->L );
		font->PushLuaUserdata ( state );
		lua_setglobal ( this->L, name );
		return font;
	}

	// A font whose reader and cache are the scripted stand-ins.
	VEXOFont* MakeScriptedFont ( ScriptedFontReader*& reader, CountingGlyphCache*& cache ) {
		VEXOFont* font = this->MakeFont ();
		reader = new ScriptedFontReader ();
		cache = new CountingGlyphCache ();
		font->SetReader ( reader );
		font->SetCache ( cache );
		return font;
	}
};
