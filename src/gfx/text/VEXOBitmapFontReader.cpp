// VEXOBitmapFontReader: box detection on page images and glyphs copied from
// them into a dynamic cache.
#include "gfx/text/VEXOBitmapFontReader.h"

#include "core/VEXOLuaBinding.h"
#include "foundation/TQUtf8.h"
#include "gfx/text/VEXOFont.h"
#include "gfx/text/VEXOGlyphCacheBase.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Markers compare on red, green and blue only.
const uint32_t RGB_MASK = 0x00FFFFFF;

} // namespace

//================================================================//
// VEXOBitmapFontPage
//================================================================//

//----------------------------------------------------------------//
void VEXOBitmapFontPage::Load ( const char* filename, const char* charCodes, lua_State* L ) {

	// The page is emptied before the image is known to be good, so a failed load leaves no boxes
	// and zero metrics instead of those of an earlier picture.
	this->mGlyphMap.clear ();
	this->mImage.Load ( filename, 0, L );
	this->mBase = 0;
	this->mHeight = 0;
	if ( this->mImage.IsOK ()) {
		this->Scan ( charCodes );
	}
}

//----------------------------------------------------------------//
void VEXOBitmapFontPage::Scan ( const char* charCodes ) {

	const VEXOImage& image = this->mImage;
	int width = ( int )image.GetWidth ();
	int height = ( int )image.GetHeight ();
	if ( !width || !height ) return;

	auto rgb = [ & ]( int x, int y ) { return image.GetColor (( uint32_t )x, ( uint32_t )y ) & RGB_MASK; };
	// The top left pixel sets the background colour. A row whose first pixel has that colour
	// carries no markers and is passed over, so row 0 can't be a marker row. Any other first pixel
	// gives the marker colour of its own row.
	uint32_t key = rgb ( 0, 0 );
	uint32_t codeIndex = 0;

	for ( int y = 0; y < height; ++y ) {
		uint32_t marker = rgb ( 0, y );
		if ( marker == key ) continue;

		for ( int j = 1; j < width; ++j ) {
			if ( rgb ( j, y ) != marker ) continue;

			// A marker at x = 4 and the next at x = 11 give xMin 5 and xMax 11, an exclusive end
			// and a width of 6. The outer loop goes on from x = 5, so the marker at 11 is tried in
			// turn as the left edge of another box.
			int xMin = j + 1;
			int xMax = xMin;
			while (( xMax < width ) && ( rgb ( xMax, y ) != marker )) ++xMax;
			if ( xMax >= width ) continue;

			// The vertical markers stand in the column just inside the box.
			int column = j + 1;
			// With the row at y = 20 and column markers at rows 8 and 25, yMin becomes 9 and yMax
			// 25, again exclusive. The walk up stops at row 0 whatever its colour, so a marker
			// there doesn't close a box.
			int top = y;
			while (( top > 0 ) && ( rgb ( column, top ) != marker )) --top;
			if ( top == 0 ) continue;
			int yMin = top + 1;

			int yMax = y;
			while (( yMax < height ) && ( rgb ( column, yMax ) != marker )) ++yMax;
			if ( yMax >= height ) continue;

			if (( xMin == xMax ) || ( yMin == yMax )) continue;

			// A code is taken after the candidate has passed the tests above, so rejected gaps
			// between markers don't shift the pairing of codes and boxes. The scan ends when the
			// codes run out.
			uint32_t code = UTF8NextChar ( charCodes, codeIndex );
			if ( !code ) return;

			VEXOBitmapGlyph& glyph = this->mGlyphMap [ code ];
			// A code that occurs twice takes its later box, with nothing left over from the first.
			glyph = VEXOBitmapGlyph ();
			glyph.mXMin = xMin;
			glyph.mXMax = xMax;
			glyph.mYMin = yMin;
			glyph.mYMax = yMax;

			// The ink bounds start inverted, so the first visible pixel sets all four. With none,
			// inkXMax stays below inkXMin and the glyph keeps its full box and stays blank.
			int inkXMin = xMax, inkYMin = yMax, inkXMax = xMin, inkYMax = yMin;
			for ( int row = std::min ( yMin, yMax ); row < std::max ( yMin, yMax ); ++row ) {
				for ( int x = xMin; x < xMax; ++x ) {
					if ( !( image.GetColor (( uint32_t )x, ( uint32_t )row ) >> 24 )) continue;
					inkXMin = std::min ( inkXMin, x );
					inkYMin = std::min ( inkYMin, row );
					inkXMax = std::max ( inkXMax, x + 1 );
					inkYMax = std::max ( inkYMax, row + 1 );
				}
			}
			if ( inkXMax > inkXMin ) {
				glyph.mBlank = 0;
				glyph.mXMin = inkXMin;
				glyph.mXMax = inkXMax;
				glyph.mYMin = inkYMin;
				glyph.mYMax = inkYMax;
			}
			// This comes after the crop, so the base counts from the top of the ink: marker row 20
			// and ink from row 12 give 8.
			glyph.mBase = y - glyph.mYMin;

			// Blank boxes are left out, as their uncropped height would inflate the page's
			// metrics.
			if ( !glyph.mBlank ) {
				this->mHeight = std::max ( this->mHeight, glyph.mYMax - glyph.mYMin );
				this->mBase = std::max ( this->mBase, glyph.mBase );
			}
		}
	}
}

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOBitmapFontReader, VEXOFontReader ) {

	//----------------------------------------------------------------//
	// reader:loadPage ( filename, charCodes, points [, dpi ] )
	static int _loadPage ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOBitmapFontReader, "USSN" )

		float points = state.GetValue < float >( 4, 0.0f );
		// At 72 dpi the size equals the points, while 12 points at 144 dpi give 24. SetFaceSize
		// must later ask for exactly this number to find the page.
		float dpi = state.GetValue < float >( 5, 72.0f );
		self->LoadPage ( state.GetValue < const char* >( 2, "" ), state.GetValue < const char* >( 3, "" ), points * dpi / 72.0f, L );
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "loadPage", _loadPage ),
	};
};

//================================================================//
// VEXOBitmapFontReader
//================================================================//

//----------------------------------------------------------------//
void VEXOBitmapFontReader::GetFaceMetrics ( VEXOGlyphSet& glyphSet ) {

	// Without a page for the size, the set keeps the metrics it has.
	if ( !this->mCurrentPage ) return;
	glyphSet.mAscent = ( float )this->mCurrentPage->mBase;
	glyphSet.mHeight = ( float )this->mCurrentPage->mHeight;
}

//----------------------------------------------------------------//
bool VEXOBitmapFontReader::GetKernVec ( VEXOGlyph& glyph, VEXOGlyph& next, VEXOKernVec& kernVec ) {

	kernVec = VEXOKernVec ();
	return false;
}

//----------------------------------------------------------------//
void VEXOBitmapFontReader::LoadPage ( const char* filename, const char* charCodes, float size, lua_State* L ) {

	// Loading a size again refills its page in place, so mCurrentPage stays valid.
	this->AffirmPage ( size ).Load ( filename, charCodes, L );
}

//----------------------------------------------------------------//
void VEXOBitmapFontReader::RenderGlyph ( VEXOFont& font, VEXOGlyph& glyph ) {

	if ( !this->mCurrentPage ) return;
	auto found = this->mCurrentPage->mGlyphMap.find ( glyph.mCode );
	if ( found == this->mCurrentPage->mGlyphMap.end ()) return;
	const VEXOBitmapGlyph& box = found->second;

	int width = abs ( box.mXMax - box.mXMin );
	int height = abs ( box.mYMax - box.mYMin );
	glyph.mWidth = ( float )width;
	glyph.mHeight = ( float )height;
	glyph.mHasInk = false;
	glyph.mAdvanceX = ( float )width;
	glyph.mBearingX = 0.0f;
	glyph.mBearingY = ( float )box.mBase;

	// A blank glyph draws nothing but has already received its advance, so a space still moves the
	// pen by its box's width.
	if ( box.mBlank ) {
		glyph.mWidth = 0.0f;
		return;
	}

	VEXOGlyphCacheBase* cache = font.GetCache ();
	if ( !cache || !cache->IsDynamic ()) return;

	// The width and height are filled in before the glyph is placed, and mSrcX and mSrcY are read
	// afterwards as the target of the copy.
	cache->PlaceGlyph ( font, glyph );
	VEXOImage* image = cache->GetGlyphImage ( glyph );
	if ( image ) {
		image->CopyBits ( this->mCurrentPage->mImage, std::min ( box.mXMin, box.mXMax ), std::min ( box.mYMin, box.mYMax ), ( int )glyph.mSrcX, ( int )glyph.mSrcY, width, height );
	}
}

//----------------------------------------------------------------//
void VEXOBitmapFontReader::SetFaceSize ( float size ) {

	// The match is exact, with no nearest size. A miss clears the current page, which turns
	// GetFaceMetrics and RenderGlyph into no-ops.
	auto found = this->mPages.find ( size );
	this->mCurrentPage = ( found == this->mPages.end ()) ? nullptr : &found->second;
}

//----------------------------------------------------------------//
VEXOBitmapFontReader::VEXOBitmapFontReader () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOBitmapFontReader::~VEXOBitmapFontReader () {
}
