// VEXOFont: a typeface at any number of pixel sizes. Each size has a glyph
// set; glyphs come from a font reader and their pixels live in a glyph
// cache. A font can also be built at once from a BMFont text description.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaObject.h"
#include "foundation/STLString.h"
#include "gfx/text/VEXOGlyphSet.h"

#include <map>
#include <vector>

class VEXOFontReader;
class VEXOGlyphCacheBase;
class VEXOTexture;
class VEXOTextureBase;

class VEXOFont : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:

	enum {
		FONT_AUTOLOAD_KERNING	= 0x01,
		DEFAULT_FLAGS			= FONT_AUTOLOAD_KERNING,
	};

	// The most kerning entries collected for one glyph in one step.
	static constexpr uint32_t MAX_KERN_BUFFER = 512;

	//----------------------------------------------------------------//
					VEXOFont			();
					~VEXOFont			() override;

	// Only when the cache renders glyphs on demand.
	void			AffirmGlyph			( float size, uint32_t code );
	VEXOGlyphSet&	AffirmGlyphSet		( float size );
	VEXOGlyphCacheBase* GetCache		() { return this->mCache; }
	float			GetDefaultSize		() const { return this->mDefaultSize; }
	const STLString& GetFilename		() const { return this->mFilename; }
	// The absolute path the last load was given, whether or not it found a file.
	const STLString& GetRequestedFilename	() const { return this->mRequestedFilename; }
	uint32_t		GetFlags			() const { return this->mFlags; }
	// Exactly that size when it exists, else the nearest (the smaller on a
	// tie); size 0 asks for the default size.
	VEXOGlyphSet*	GetGlyphSet			( float size );
	VEXOTextureBase* GetGlyphTexture	( VEXOGlyph& glyph );
	VEXOFontReader*	GetReader			() { return this->mReader; }
	static bool		IsControl			( uint32_t code );
	static bool		IsWhitespace		( uint32_t code );
	// The file glyphs are read from, when it exists.
	void			Load				( const char* filename );
	// False when the file cannot be read; page textures missing from the
	// list (null or beyond its end) load from the file's own folder.
	bool			LoadFromBMFont		( const char* filename, const std::vector < VEXOTexture* >& textures, lua_State* L = nullptr );
	// The description itself; 'name' only goes into messages and 'directory'
	// (ending in '/') is where page files are looked for.
	void			LoadFromBMFontText	( const char* text, size_t length, const STLString& directory, const std::vector < VEXOTexture* >& textures, const char* name, lua_State* L = nullptr );
	// Every glyph of the UTF-8 text at that size, rendered now.
	void			PreloadGlyphs		( const char* charCodes, float points, float dpi );
	// Renders every pending glyph of every set.
	void			ProcessGlyphs		();
	// One size, or every size when size is negative.
	void			RebuildKerningTables ( float size );
	void			SetCache			( VEXOGlyphCacheBase* cache );
	// The size in pixels of points at dpi.
	void			SetDefaultSize		( float points, float dpi );
	void			SetFilename			( const char* filename ) { this->mFilename = filename; }
	void			SetReader			( VEXOFontReader* reader );

	// Lua-facing
	void			SerializeIn			( VEXOLuaState& state, VEXODeserializer& serializer ) override;
	void			SerializeOut		( VEXOLuaState& state, VEXOSerializer& serializer ) override;

private:
	void			BuildKerning		( VEXOGlyph* loaded, VEXOGlyph* pending );
	// Calls visit ( key, field ) for each saved field but the glyph sets, in
	// the order they are written: the one list that reading and writing
	// both walk.
	template < typename VISIT >
	void			VisitSavedFields	( VISIT&& visit );
	void			RebuildKerning		( VEXOGlyphSet& glyphSet );

	STLString		mFilename;
	STLString		mRequestedFilename;	// what readers name when mFilename is empty
	uint32_t		mFlags = DEFAULT_FLAGS;
	VEXOFontReader*	mReader = nullptr;
	VEXOGlyphCacheBase* mCache = nullptr;
	std::map < float, VEXOGlyphSet > mGlyphSets;
	float			mDefaultSize = 0.0f;
};
