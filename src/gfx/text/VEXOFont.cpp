// VEXOFont: glyph sets by size, rendering of pending glyphs with their
// kerning, BMFont descriptions, serialization and the font's Lua methods.
#include "gfx/text/VEXOFont.h"

#include "core/VEXOConvert.h"
#include "core/VEXOLuaBinding.h"
#include "foundation/TQFileStream.h"
#include "foundation/TQFileSys.h"
#include "foundation/TQUtf8.h"
#include "gfx/device/VEXOTexture.h"
#include "gfx/image/VEXOImage.h"
#include "gfx/text/VEXOFontReader.h"
#include "gfx/text/VEXOGlyphCacheBase.h"
#include "gfx/text/VEXOStaticGlyphCache.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

// More pages than any real font has; a larger count is a damaged file.
const long MAX_BMFONT_PAGES = 4096;

//================================================================//
// BMFontScanner
//================================================================//
// Cuts the text form of a BMFont description into lines of key/value pairs.
// A line's first key names its kind.
class BMFontScanner {
public:

	// The text is not copied and needs no closing zero, but it must outlive the scanner.
	BMFontScanner ( const char* text, size_t length ) : mEnd ( text + length ), mCursor ( text ) {}

	bool AtEnd () const { return this->mCursor >= this->mEnd; }

	// The next pair of the current line; false at the line's end, which it
	// steps over.
	bool NextPair ( std::string& key, std::string& value ) {

		// The line page id=0 file="a b.png" yields page with an empty value, id with 0, file with
		// a b.png, and then false.
		key.clear ();
		value.clear ();
		while (( this->mCursor < this->mEnd ) && !isalnum (( unsigned char )*this->mCursor )) {
			// The line end is consumed here, so callers must read pairs until false or call
			// SkipLine. Otherwise the rest of the line would be taken for a new one. The second
			// half of a CR LF reads as an empty line.
			if ( IsLineEnd ( *this->mCursor++ )) return false;
		}
		if ( this->mCursor >= this->mEnd ) return false;

		while (( this->mCursor < this->mEnd ) && isalnum (( unsigned char )*this->mCursor )) {
			key.push_back ( *this->mCursor++ );
		}
		// A key with no equals sign straight after it still counts as a pair, with an empty value.
		// That is how the word naming a line's kind comes through.
		if (( this->mCursor >= this->mEnd ) || ( *this->mCursor != '=' )) return true;
		++this->mCursor;

		// Spaces belong to a quoted value. A missing closing quote costs no more than the rest of
		// its line, because the line end is left for the next call to report.
		if (( this->mCursor < this->mEnd ) && ( *this->mCursor == '"' )) {
			++this->mCursor;
			// Backslashes stay in the value; one only keeps the quote after it.
			while (( this->mCursor < this->mEnd ) && !IsLineEnd ( *this->mCursor )) {
				char c = *this->mCursor++;
				if (( c == '"' ) && ( value.empty () || ( value.back () != '\\' ))) break;
				value.push_back ( c );
			}
			return true;
		}
		// An unquoted value runs to the next white space, so a list such as 1,1,1,1 stays in one
		// piece.
		while (( this->mCursor < this->mEnd ) && !isspace (( unsigned char )*this->mCursor )) {
			value.push_back ( *this->mCursor++ );
		}
		return true;
	}

	void SkipLine () {
		while (( this->mCursor < this->mEnd ) && !IsLineEnd ( *this->mCursor++ )) {}
	}

private:
	static bool IsLineEnd ( char c ) { return ( c == '\n' ) || ( c == '\r' ); }

	const char*	mEnd;
	const char*	mCursor;
};

//----------------------------------------------------------------//
bool KeyIs ( const std::string& key, const char* name ) {
	// Case is ignored here, while line kinds and the keys of a page line are compared exactly.
	return strcasecmp ( key.c_str (), name ) == 0;
}

//----------------------------------------------------------------//
// Values that are no number at all (nan, inf) or beyond a float's range read as 0.
float ReadDecimal ( const std::string& value ) {
	// Text without a leading number gives 0. A comparison with nan is false, so the one test below
	// catches nan as well as values that are too large.
	double number = strtod ( value.c_str (), nullptr );
	return ( fabs ( number ) <= FLT_MAX ) ? ( float )number : 0.0f;
}

//----------------------------------------------------------------//
long ReadInteger ( const std::string& value ) {
	// Reading stops at the first character that is no digit, and a value without digits gives 0.
	// Numbers too large for a long are clamped to its limits.
	return strtol ( value.c_str (), nullptr, 10 );
}

//----------------------------------------------------------------//
uint32_t ReadUnsigned ( const std::string& value ) {
	return VEXOConvert::ToUnsigned < uint32_t >(( double )ReadInteger ( value ));
}

//----------------------------------------------------------------//
// A page file stays inside the description's folder: no absolute paths and
// no step up out of it.
bool IsPagePathSafe ( const std::string& file ) {

	if ( file.empty () || ( file [ 0 ] == '/' ) || ( file [ 0 ] == '\\' )) return false;
	size_t start = 0;
	// Whole path segments are compared, so a/../b.png is refused while a..b.png passes. The loop
	// includes start equal to the size, which covers an empty name after a trailing slash.
	while ( start <= file.size ()) {
		size_t end = file.find_first_of ( "/\\", start );
		if ( end == std::string::npos ) end = file.size ();
		if ( file.compare ( start, end - start, ".." ) == 0 ) return false;
		start = end + 1;
	}
	return true;
}

//----------------------------------------------------------------//
// How the description's damaged entries are reported: once per kind of
// fault, with how many lines it cost.
struct BMFontFaults {
	uint32_t	mNoSet = 0;
	uint32_t	mBadPage = 0;
	uint32_t	mBadPageCount = 0;
	uint32_t	mDuplicateKerning = 0;

	// LoadFromBMFontText calls this once, after its last line, when the counts are final. A kind
	// with no faults logs nothing.
	void Report ( lua_State* L, const char* name ) const {
		Report ( L, name, this->mNoSet, "lines before an 'info' line with a positive size skipped" );
		Report ( L, name, this->mBadPage, "'page' lines with an id beyond the page count or an unsafe file skipped" );
		Report ( L, name, this->mBadPageCount, "'common' lines with a page count out of range skipped" );
		Report ( L, name, this->mDuplicateKerning, "repeated 'kerning' pairs skipped" );
	}

	static void Report ( lua_State* L, const char* name, uint32_t count, const char* what ) {
		if ( !count ) return;
		std::string text = std::to_string ( count ) + " " + what;
		VEXOLog ( L, VEXO_ParserError_SS, name, text.c_str ());
	}
};

} // namespace

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOFont, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// font:getImage ()
	static int _getImage ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOFont, "U" )

		VEXOImage* image = self->mCache ? self->mCache->GetImage () : nullptr;
		if ( !image ) return 0;
		state.Push ( image );
		return 1;
	}

	//----------------------------------------------------------------//
	// font:loadFromBMFont ( filename [, textures ] )
	static int _loadFromBMFont ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOFont, "USt" )

		std::vector < VEXOTexture* > textures;
		// Positions are kept, so Lua entry 1 serves page 0 and entry 2 serves page 1. An entry of
		// another type is stored as null to hold its place.
		if ( state.IsType ( 3, LUA_TTABLE )) {
			size_t count = lua_objlen ( state, 3 );
			for ( size_t i = 0; i < count; ++i ) {
				lua_rawgeti ( state, 3, ( int )( i + 1 ));
				// Entries that are not textures leave their page to the file.
				textures.push_back ( state.GetLuaObject < VEXOTexture >( -1, false ));
				state.Pop ( 1 );
			}
		}
		self->LoadFromBMFont ( state.GetValue < const char* >( 2, "" ), textures, L );
		return 0;
	}

	//----------------------------------------------------------------//
	// font:rebuildKerningTables ( [ points [, dpi ]] )
	static int _rebuildKerningTables ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOFont, "Unn" )

		if ( state.IsType ( 2, LUA_TNUMBER )) {
			float points = state.GetValue < float >( 2, 0.0f );
			float dpi = state.GetValue < float >( 3, 72.0f );
			// A non-positive size names no set, so only the one asked for is rebuilt.
			float size = points * dpi / 72.0f;
			// 12 points at 144 dpi rebuild the set of size 24. A negative result must stop here,
			// because RebuildKerningTables takes a negative size to mean every set.
			if ( size >= 0.0f ) {
				self->RebuildKerningTables ( size );
			}
		}
		else {
			self->RebuildKerningTables ( -1.0f );
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// font:setImage ( image )
	static int _setImage ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOFont, "UU" )

		VEXOImage* image = state.GetLuaObject < VEXOImage >( 2, true );
		if ( !image ) return 0;
		// A font without a cache gets a static one to hold the image. A cache that is already
		// there is kept, whatever its kind.
		if ( !self->mCache ) {
			self->SetCache ( new VEXOStaticGlyphCache ());
		}
		self->mCache->SetImage ( *self, *image );
		return 0;
	}

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( DEFAULT_FLAGS ),
		VEXO_CONST ( FONT_AUTOLOAD_KERNING ),
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Get < &VEXOFont::mDefaultSize >( "getDefaultSize" ),
		Get < &VEXOFont::mFilename >( "getFilename" ),
		Get < &VEXOFont::mFlags >( "getFlags" ),
		Handler ( "getImage", _getImage ),
		Method < &VEXOFont::Load >( "load", "" ).Signature ( "US" ),
		Handler ( "loadFromBMFont", _loadFromBMFont ),
		Method < &VEXOFont::PreloadGlyphs >( "preloadGlyphs", "", 0.0f, 72.0f ).Signature ( "USN" ),
		Handler ( "rebuildKerningTables", _rebuildKerningTables ),
		Method < &VEXOFont::SetCache >( "setCache" ).CheckSelfOnly (),
		Method < &VEXOFont::SetDefaultSize >( "setDefaultSize", 0.0f, 72.0f ).Signature ( "UN" ),
		Set < &VEXOFont::mFlags >( "setFlags", DEFAULT_FLAGS ),
		Handler ( "setImage", _setImage ),
		Method < &VEXOFont::SetReader >( "setReader" ).CheckSelfOnly (),
	};
};

//================================================================//
// VEXOFont
//================================================================//

//----------------------------------------------------------------//
void VEXOFont::AffirmGlyph ( float size, uint32_t code ) {

	// New glyphs can be added only where the cache is dynamic. With a static cache or none, the
	// request is dropped and no set is created.
	if ( !this->mCache || !this->mCache->IsDynamic ()) return;
	this->AffirmGlyphSet ( size ).AffirmGlyph ( code );
}

//----------------------------------------------------------------//
VEXOGlyphSet& VEXOFont::AffirmGlyphSet ( float size ) {

	// The set is created on first use. References to it stay valid as more sizes are added, since
	// map entries don't move, and LoadFromBMFontText relies on this.
	VEXOGlyphSet& glyphSet = this->mGlyphSets [ size ];
	glyphSet.mSize = size;
	// The first positive size affirmed becomes the default, unless one was set before.
	if ( !( this->mDefaultSize > 0.0f )) {
		this->mDefaultSize = size;
	}
	return glyphSet;
}

//----------------------------------------------------------------//
// Extends the kerning of a set whose pending glyphs are about to be
// rendered: the loaded glyphs gain the pairs that end in a pending one, and
// each pending glyph gets its pairs with every glyph of the set.
void VEXOFont::BuildKerning ( VEXOGlyph* loaded, VEXOGlyph* pending ) {

	// The buffer bounds the pairs gathered for one glyph in a call. Once it is full, further pairs
	// are left out.
	VEXOKernVec buffer [ MAX_KERN_BUFFER ];
	VEXOKernVec entry;

	for ( VEXOGlyph* glyph = loaded; glyph; glyph = glyph->mNext ) {
		uint32_t count = 0;
		for ( VEXOGlyph* next = pending; next && ( count < MAX_KERN_BUFFER ); next = next->mNext ) {
			// A pair the glyph already has is skipped, because the new pairs are appended and
			// would otherwise stand twice in its table.
			if ( glyph->GetKerning ( next->mCode ).mName == next->mCode ) continue;
			if ( this->mReader->GetKernVec ( *glyph, *next, entry )) {
				buffer [ count++ ] = entry;
			}
		}
		glyph->AppendKerning ( buffer, count );
	}

	// With A loaded and V pending, the loop above gives A the pair AV, and this one gives V the
	// pairs VA and VV. Loaded glyphs are visited first, so they take precedence when the buffer
	// fills up.
	for ( VEXOGlyph* glyph = pending; glyph; glyph = glyph->mNext ) {
		uint32_t count = 0;
		for ( VEXOGlyph* list : { loaded, pending }) {
			for ( VEXOGlyph* next = list; next && ( count < MAX_KERN_BUFFER ); next = next->mNext ) {
				if ( this->mReader->GetKernVec ( *glyph, *next, entry )) {
					buffer [ count++ ] = entry;
				}
			}
		}
		if ( count ) {
			glyph->SetKerning ( buffer, count );
		}
	}
}

//----------------------------------------------------------------//
VEXOGlyphSet* VEXOFont::GetGlyphSet ( float size ) {

	// Size 0 asks for the default size, whose set is created if it doesn't exist yet. Other sizes
	// create nothing and get the nearest existing set.
	if ( size == 0.0f ) {
		return ( this->mDefaultSize > 0.0f ) ? &this->AffirmGlyphSet ( this->mDefaultSize ) : nullptr;
	}
	if ( this->mGlyphSets.empty ()) return nullptr;

	auto above = this->mGlyphSets.lower_bound ( size );
	// A size above the largest set gets the largest, and one below the smallest gets the smallest.
	if ( above == this->mGlyphSets.end ()) return &std::prev ( above )->second;
	if (( above->first == size ) || ( above == this->mGlyphSets.begin ())) return &above->second;

	auto below = std::prev ( above );
	// A tie goes to the smaller set: between 10 and 20, a size of 15 gives 10 and a size of 16
	// gives 20.
	return ( above->first - size < size - below->first ) ? &above->second : &below->second;
}

//----------------------------------------------------------------//
VEXOTextureBase* VEXOFont::GetGlyphTexture ( VEXOGlyph& glyph ) {
	return this->mCache ? this->mCache->GetGlyphTexture ( glyph ) : nullptr;
}

//----------------------------------------------------------------//
bool VEXOFont::IsControl ( uint32_t code ) {
	return ( code == 0 ) || ( code == '\t' ) || ( code == '\n' ) || ( code == '\r' );
}

//----------------------------------------------------------------//
bool VEXOFont::IsWhitespace ( uint32_t code ) {
	return code == ' ';
}

//----------------------------------------------------------------//
// A file that does not exist leaves the font's file as it was.
void VEXOFont::Load ( const char* filename ) {

	// The path asked for is recorded even when the file is missing. No font data is read here; the
	// reader is told to open its file when glyphs are pending or kerning is rebuilt.
	this->mRequestedFilename = TQFileSys::GetAbsoluteFilePath ( filename );
	if ( TQFileSys::CheckFileExists ( filename )) {
		this->mFilename = this->mRequestedFilename;
	}
}

//----------------------------------------------------------------//
bool VEXOFont::LoadFromBMFont ( const char* filename, const std::vector < VEXOTexture* >& textures, lua_State* L ) {

	TQLeanArray < unsigned char > text;
	STLString failure;
	// A null filename ends here without a log entry, since no failure text was written. On either
	// failure the font still has its old cache and reader, because they are replaced only once the
	// text is in hand.
	if ( !filename || !TQFileStream::LoadWhole ( filename, text, &failure )) {
		if ( !failure.empty ()) VEXOLog ( L, VEXO_FileReadError_SS, filename, failure.c_str ());
		return false;
	}

	STLString path = TQFileSys::GetAbsoluteFilePath ( filename );
	// The slash is kept, so /a/b/x.fnt gives /a/b/. Without a slash, npos + 1 wraps to 0 and the
	// directory is empty.
	STLString directory = path.substr ( 0, path.find_last_of ( '/' ) + 1 );
	this->LoadFromBMFontText ( text.Size () ? reinterpret_cast < const char* >( text.Data ()) : "", text.Size (), directory, textures, path.c_str (), L );
	return true;
}

//----------------------------------------------------------------//
void VEXOFont::LoadFromBMFontText ( const char* text, size_t length, const STLString& directory, const std::vector < VEXOTexture* >& textures, const char* name, lua_State* L ) {

	// The font takes hold of the new cache at once, and the raw pointer serves to fill it below.
	// With the reader gone, ProcessGlyphs does nothing, so the glyphs' data comes from the
	// description.
	VEXOStaticGlyphCache* cache = new VEXOStaticGlyphCache ();
	this->SetCache ( cache );
	this->SetReader ( nullptr );

	BMFontScanner scanner ( text, length );
	BMFontFaults faults;
	// Lines apply to the set named by the latest info line with a positive size. The page count
	// starts at 0, so a page line ahead of the common line is counted as bad.
	VEXOGlyphSet* glyphSet = nullptr;
	uint32_t pageCount = 0;

	// Kerning is gathered first and each table filled in one step, so a long
	// list of pairs costs no more than its length.
	std::map < VEXOGlyph*, std::vector < VEXOKernVec >> kerning;
	// The glyph is part of the key, not its code, so the same pair under two sizes is no repeat.
	std::set < std::pair < VEXOGlyph*, uint32_t >> kernPairs;

	std::string kind;
	std::string key;
	std::string value;
	while ( !scanner.AtEnd ()) {

		// An empty line gives false, but its end has been consumed, so the loop still moves
		// forward.
		if ( !scanner.NextPair ( kind, value )) continue;

		if ( kind == "info" ) {
			while ( scanner.NextPair ( key, value )) {
				if ( !KeyIs ( key, "size" )) continue;
				float size = ReadDecimal ( value );
				// A size of 0 or less names no set, and a set chosen by an earlier info line stays
				// in use.
				if ( size > 0.0f ) {
					glyphSet = &this->AffirmGlyphSet ( size );
				}
			}
		}
		else if (( kind == "common" ) || ( kind == "page" ) || ( kind == "char" ) || ( kind == "kerning" )) {

			if ( !glyphSet ) {
				faults.mNoSet++;
				// The rest of the line must be stepped over, or its next key would be read as the
				// kind of a new line.
				scanner.SkipLine ();
				continue;
			}

			if ( kind == "common" ) {
				while ( scanner.NextPair ( key, value )) {
					if ( KeyIs ( key, "lineHeight" )) {
						glyphSet->mHeight = ReadDecimal ( value );
					}
					else if ( KeyIs ( key, "base" )) {
						// The base has to be known before the char lines, whose vertical bearings
						// are worked out from it as they are read.
						glyphSet->mAscent = ReadDecimal ( value );
					}
					else if ( KeyIs ( key, "pages" )) {
						long count = ReadInteger ( value );
						// The range is checked before anything is reserved, so a damaged count
						// can't ask for a huge table. The continue goes on with this line's next
						// pair, and the earlier page count stands.
						if (( count < 0 ) || ( count > MAX_BMFONT_PAGES )) {
							faults.mBadPageCount++;
							continue;
						}
						pageCount = ( uint32_t )count;
						cache->ReserveTextures ( pageCount );
					}
				}
			}
			else if ( kind == "page" ) {
				// The line is read to its end before it is judged, so the order of its keys
				// doesn't matter. A line without an id keeps -1 and is refused.
				long id = -1;
				std::string file;
				while ( scanner.NextPair ( key, value )) {
					if ( key == "id" ) {
						id = ReadInteger ( value );
					}
					else if ( key == "file" ) {
						file = value;
					}
				}
				// With a page count of 2, ids 0 and 1 pass and 2 is refused.
				if (( id < 0 ) || (( unsigned long )id >= pageCount )) {
					faults.mBadPage++;
					continue;
				}
				// A texture handed in by the caller wins over the file named in the line, whose
				// path is then not looked at. A null entry or a list that is too short falls
				// through to the file.
				VEXOTexture* texture = ( size_t )id < textures.size () ? textures [ id ] : nullptr;
				if ( texture ) {
					cache->SetTexture (( uint32_t )id, texture );
					continue;
				}
				if ( !IsPagePathSafe ( file )) {
					faults.mBadPage++;
					continue;
				}
				texture = new VEXOTexture ();
				texture->Init (( directory + file.c_str ()).c_str (), VEXOImage::TRUECOLOR | VEXOImage::PREMULTIPLY_ALPHA, nullptr, L );
				cache->SetTexture (( uint32_t )id, texture );
			}
			else if ( kind == "char" ) {
				// The values are collected in a temporary because the id may follow other keys, so
				// the glyph to edit is known only at the line's end.
				VEXOGlyph loaded;
				loaded.mPageID = 0;
				uint32_t code = 0;
				float yOffset = 0.0f;
				bool hasYOffset = false;
				while ( scanner.NextPair ( key, value )) {
					if ( KeyIs ( key, "id" ))				code = ReadUnsigned ( value );
					else if ( KeyIs ( key, "x" ))			loaded.mSrcX = ReadUnsigned ( value );
					else if ( KeyIs ( key, "y" ))			loaded.mSrcY = ReadUnsigned ( value );
					else if ( KeyIs ( key, "width" ))		loaded.mWidth = ReadDecimal ( value );
					else if ( KeyIs ( key, "height" ))		loaded.mHeight = ReadDecimal ( value );
					else if ( KeyIs ( key, "xoffset" ))		loaded.mBearingX = ReadDecimal ( value );
					else if ( KeyIs ( key, "yoffset" ))		{ yOffset = ReadDecimal ( value ); hasYOffset = true; }
					else if ( KeyIs ( key, "xadvance" ))	loaded.mAdvanceX = ReadDecimal ( value );
					else if ( KeyIs ( key, "page" ))		loaded.mPageID = ReadUnsigned ( value );
				}
				VEXOGlyph& glyph = glyphSet->EditGlyph ( code );
				// The fields are copied one by one because assigning the whole glyph would also
				// overwrite its mNext link and its kerning.
				glyph.mSrcX		= loaded.mSrcX;
				glyph.mSrcY		= loaded.mSrcY;
				glyph.mWidth	= loaded.mWidth;
				glyph.mHeight	= loaded.mHeight;
				glyph.mBearingX	= loaded.mBearingX;
				// The offset counts down from the line's top and the bearing up from the baseline:
				// a base of 26 and an offset of 6 give 20.
				glyph.mBearingY	= hasYOffset ? glyphSet->mAscent - yOffset : 0.0f;
				glyph.mAdvanceX	= loaded.mAdvanceX;
				glyph.mPageID	= loaded.mPageID;
				glyph.mHasInk	= false;
			}
			else {
				uint32_t first = 0;
				uint32_t second = 0;
				float amount = 0.0f;
				while ( scanner.NextPair ( key, value )) {
					if ( KeyIs ( key, "first" ))			first = ReadUnsigned ( value );
					else if ( KeyIs ( key, "second" ))		second = ReadUnsigned ( value );
					else if ( KeyIs ( key, "amount" ))		amount = ReadDecimal ( value );
				}
				// A code of 0 stands for a missing or unreadable key, and an amount of 0 would
				// move nothing.
				if ( !first || !second || ( amount == 0.0f )) continue;
				VEXOGlyph* glyph = &glyphSet->EditGlyph ( first );
				// The first occurrence of a pair wins, and later ones are counted and dropped.
				if ( !kernPairs.emplace ( glyph, second ).second ) {
					faults.mDuplicateKerning++;
					continue;
				}
				VEXOKernVec entry;
				entry.mX = amount;
				// The entry is stored with the first glyph and named after the glyph that follows
				// it, which is how BuildKerning looks pairs up.
				entry.mName = second;
				kerning [ glyph ].push_back ( entry );
			}
		}
		else {
			// "chars", "kernings" and any kind the engine does not read.
			scanner.SkipLine ();
		}
	}

	for ( auto& entry : kerning ) {
		entry.first->AppendKerning ( entry.second.data (), ( uint32_t )entry.second.size ());
	}
	faults.Report ( L, name ? name : "BMFont" );
}

//----------------------------------------------------------------//
void VEXOFont::PreloadGlyphs ( const char* charCodes, float points, float dpi ) {

	float size = points * dpi / 72.0f;
	uint32_t index = 0;
	// The codes are all affirmed first and rendered in one go afterwards, so the font file is
	// opened at most once for the whole string.
	while ( uint32_t code = UTF8NextChar ( charCodes, index )) {
		this->AffirmGlyph ( size, code );
	}
	this->ProcessGlyphs ();
}

//----------------------------------------------------------------//
void VEXOFont::ProcessGlyphs () {

	// Without a reader, pending glyphs stay pending until one is set and this runs again.
	if ( !this->mReader ) return;

	bool opened = false;
	for ( auto& entry : this->mGlyphSets ) {
		VEXOGlyphSet& glyphSet = entry.second;
		if ( !glyphSet.mPending ) continue;

		// The file is opened at the first set with pending glyphs and shared by the later ones. A
		// call with nothing pending doesn't touch it.
		if ( !opened ) {
			this->mReader->OpenFontFile ( *this );
			opened = true;
		}
		// The size must be chosen before the metrics, kerning and glyphs are asked for, since a
		// reader may answer for its current size, as the bitmap reader does.
		this->mReader->SetFaceSize ( glyphSet.mSize );
		this->mReader->GetFaceMetrics ( glyphSet );

		if (( this->mFlags & FONT_AUTOLOAD_KERNING ) && this->mReader->HasKerning ()) {
			// Kerning comes before LoadPending because it needs the new glyphs still apart from
			// the loaded ones.
			this->BuildKerning ( glyphSet.mLoaded, glyphSet.mPending );
		}
		glyphSet.LoadPending ([ this ]( VEXOGlyph& glyph ) {
			this->mReader->RenderGlyph ( *this, glyph );
		});
	}
	if ( opened ) {
		this->mReader->CloseFontFile ();
	}
}

//----------------------------------------------------------------//
void VEXOFont::RebuildKerning ( VEXOGlyphSet& glyphSet ) {

	// The caller must have opened the font file and made sure that there is a reader.
	this->mReader->SetFaceSize ( glyphSet.mSize );

	VEXOKernVec buffer [ MAX_KERN_BUFFER ];
	VEXOKernVec entry;
	for ( VEXOGlyph* glyph = glyphSet.mLoaded; glyph; glyph = glyph->mNext ) {
		uint32_t count = 0;
		for ( VEXOGlyph* next = glyphSet.mLoaded; next && ( count < MAX_KERN_BUFFER ); next = next->mNext ) {
			if ( this->mReader->GetKernVec ( *glyph, *next, entry )) {
				buffer [ count++ ] = entry;
			}
		}
		// The table is set even when no pair was found, unlike in BuildKerning, so that the result
		// replaces what the glyph had before.
		glyph->SetKerning ( buffer, count );
	}
}

//----------------------------------------------------------------//
void VEXOFont::RebuildKerningTables ( float size ) {

	if ( !this->mReader ) return;

	if ( size >= 0.0f ) {
		// The size must match a set exactly. GetGlyphSet would give the nearest one instead and so
		// rebuild a size that wasn't asked for.
		auto found = this->mGlyphSets.find ( size );
		if ( found == this->mGlyphSets.end ()) return;
		this->mReader->OpenFontFile ( *this );
		if ( this->mReader->HasKerning ()) {
			this->RebuildKerning ( found->second );
		}
		this->mReader->CloseFontFile ();
		return;
	}

	// With no sets there is nothing to rebuild, so the file isn't opened.
	if ( this->mGlyphSets.empty ()) return;
	this->mReader->OpenFontFile ( *this );
	if ( this->mReader->HasKerning ()) {
		for ( auto& entry : this->mGlyphSets ) {
			this->RebuildKerning ( entry.second );
		}
	}
	this->mReader->CloseFontFile ();
}

//----------------------------------------------------------------//
void VEXOFont::SetCache ( VEXOGlyphCacheBase* cache ) {

	// Setting the present cache again changes nothing, so LuaReplace is not asked to swap an
	// object for itself. Null is accepted and leaves the font without a cache.
	if ( cache == this->mCache ) return;
	this->LuaReplace ( this->mCache, cache );
}

//----------------------------------------------------------------//
void VEXOFont::SetDefaultSize ( float points, float dpi ) {

	// A result of 0 or less counts as no default, so the next size affirmed takes its place.
	// Existing sets are not changed.
	this->mDefaultSize = points * dpi / 72.0f;
}

//----------------------------------------------------------------//
void VEXOFont::SetReader ( VEXOFontReader* reader ) {

	if ( reader == this->mReader ) return;
	this->LuaReplace ( this->mReader, reader );
}

//----------------------------------------------------------------//
VEXOFont::VEXOFont () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOFont::~VEXOFont () {

	// These give up the holds that SetReader and SetCache took through LuaReplace.
	this->LuaRelease ( this->mReader );
	this->LuaRelease ( this->mCache );
}

//================================================================//
// ::implementation::
//================================================================//

//----------------------------------------------------------------//
template < typename VISIT >
void VEXOFont::VisitSavedFields ( VISIT&& visit ) {

	// Loading and saving both go through this one list, so their field names can't drift apart. A
	// field added here is covered in both directions.
	visit ( "mFilename",	this->mFilename );
	visit ( "mFlags",		this->mFlags );
	visit ( "mDefaultSize",	this->mDefaultSize );
}

//----------------------------------------------------------------//
void VEXOFont::SerializeIn ( VEXOLuaState& state, VEXODeserializer& serializer ) {

	this->VisitSavedFields ( state.FieldReader ( -1 ));

	if ( !state.GetFieldWithType ( -1, "mGlyphSets", LUA_TTABLE )) return;
	for ( int itr = state.TableIterBegin ( -1 ); state.TableIterNext ( itr ); ) {
		// During the iteration the key lies at -2 and the value at -1. Entries that don't map a
		// number to a table are skipped.
		if ( !state.IsType ( -2, LUA_TNUMBER ) || !state.IsType ( -1, LUA_TTABLE )) continue;
		float size = state.GetValue < float >( -2, 0.0f );
		// The set is created directly and not through AffirmGlyphSet, which would turn the first
		// size read into the default when the saved default is 0.
		VEXOGlyphSet& glyphSet = this->mGlyphSets [ size ];
		glyphSet.mSize = size;
		glyphSet.SerializeIn ( state );
	}
	// This takes off the mGlyphSets table, so the font's own table is on top again as it was on
	// entry.
	state.Pop ( 1 );
}

//----------------------------------------------------------------//
void VEXOFont::SerializeOut ( VEXOLuaState& state, VEXOSerializer& serializer ) {

	this->VisitSavedFields ( state.FieldWriter ( -1 ));

	lua_newtable ( state );
	for ( const auto& entry : this->mGlyphSets ) {
		// The size goes on the stack as the key and a new table as its value. The set fills that
		// table, and lua_rawset then stores the pair and pops both, so the outer table is on top
		// for the next round.
		state.Push ( entry.first );
		lua_newtable ( state );
		entry.second.SerializeOut ( state );
		lua_rawset ( state, -3 );
	}
	// The finished table is stored in the font's table below it and popped, which leaves the stack
	// as it was on entry.
	lua_setfield ( state, -2, "mGlyphSets" );
}
