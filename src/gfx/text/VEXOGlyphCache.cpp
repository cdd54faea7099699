// VEXOGlyphCache: row and column packing of glyph cells in pages, page
// images grown by doubling, and the composite image of all pages.
#include "gfx/text/VEXOGlyphCache.h"

#include "core/VEXOLuaBinding.h"
#include "core/VEXOConvert.h"
#include "foundation/TQGL.h"
#include "gfx/device/VEXOImageTexture.h"
#include "gfx/text/VEXOFont.h"

//================================================================//
// VEXOGlyphCachePage
//================================================================//

//----------------------------------------------------------------//
void VEXOGlyphCachePage::AffirmImage ( VEXOFont& font ) {

	// The row allocator's size is the page's height and the image is made to follow it, so Alloc
	// changes the rows first and calls this last.
	uint32_t height = this->mRows.GetSize ();

	if ( this->mImageTexture ) {
		VEXOImage& image = *this->mImageTexture;
		if ( image.GetHeight () < height ) {
			TQIntRect rect;
			rect.Init ( 0, 0, ( int )WIDTH, ( int )height );
			// Growth only adds space at the bottom, so the source positions already given to
			// glyphs keep naming the same pixels.
			image.ResizeCanvas ( image, rect );
			this->mImageTexture->Invalidate ();
		}
		return;
	}

	this->mImageTexture = new VEXOImageTexture ();
	// This hold is the page's own and is given back in the destructor.
	this->mImageTexture->Retain ();
	this->mImageTexture->Init ( WIDTH, height, this->mColorFormat, TQColor::PIXEL_FMT_TRUECOLOR );
	this->mImageTexture->SetDebugName ( font.GetFilename ());
	this->mImageTexture->SetFilter ( TQGL_LINEAR, TQGL_LINEAR );
}

//----------------------------------------------------------------//
bool VEXOGlyphCachePage::Alloc ( VEXOFont& font, VEXOGlyph& glyph ) {

	if ( !Fits ( glyph )) return false;
	// Fits has bounded both sums by the page size, so these 32-bit additions cannot wrap.
	uint32_t cellWidth = VEXOConvert::ToUnsigned < uint32_t >( glyph.mWidth ) + PADDING;
	uint32_t cellHeight = VEXOConvert::ToUnsigned < uint32_t >( glyph.mHeight ) + PADDING;

	// The lowest row tall enough with a free span wide enough; the first on a tie.
	Rows::Span* bestRow = nullptr;
	// Rows live in a std::list, so bestRow stays valid while the loop further down splits and
	// expands them.
	for ( Rows::Span& row : this->mRows.GetSpans ()) {
		if ( !row.mOccupied || ( row.mSize < cellHeight )) continue;
		if ( bestRow && ( bestRow->mSize <= row.mSize )) continue;
		for ( const Columns::Span& column : row.mData.GetSpans ()) {
			if ( !column.mOccupied && ( column.mSize >= cellWidth )) {
				bestRow = &row;
				break;
			}
		}
	}

	Rows::Span* row = nullptr;
	// The product is cut to a whole number: for a row 22 high, 0.8 * 22 = 17.6 becomes 17, so a
	// cell 17 high joins the row, while one 16 high first tries to open a row of its own.
	if ( bestRow && ( cellHeight >= ( uint32_t )( this->mThreshold * ( float )bestRow->mSize ))) {
		row = bestRow;
	}
	// Doubles the page until a free strip holds the cell. On an empty page a cell 20 high takes
	// the height through 8 and 16 to 32, then gets a row of 20 and leaves 12 free; the next
	// expansion widens that free strip rather than adding a second one.
	while ( !row ) {
		row = this->mRows.Alloc ( cellHeight );
		if ( row ) {
			// A new row starts with an empty column list, and without this its first column
			// allocation would find no span.
			row->mData.Expand ( WIDTH );
			break;
		}
		uint32_t height = this->mRows.GetSize ();
		if ( height >= MAX_HEIGHT ) {
			// A page at full height gives up the threshold and takes any row with room, however
			// tall; with no such row, the row stays null and Alloc fails.
			row = bestRow;
			break;
		}
		this->mRows.Expand ( height ? height * 2 : MIN_HEIGHT );
	}

	// With a row in hand this succeeds: bestRow was picked for its free span, and a new row is
	// WIDTH wide, which Fits guarantees is enough. Nothing turns an occupied span free again, so
	// placing a glyph twice uses up two cells.
	Columns::Span* column = row ? row->mData.Alloc ( cellWidth ) : nullptr;
	if ( column ) {
		column->mData = &glyph;
		glyph.SetSourceLoc ( column->mBase, row->mBase );
	}
	// Needed on failure too, because the loop may have raised the page height without finding a
	// row.
	this->AffirmImage ( font );
	return column != nullptr;
}

//----------------------------------------------------------------//
bool VEXOGlyphCachePage::Fits ( const VEXOGlyph& glyph ) {

	// The sums are 64-bit so that a huge glyph cannot wrap round to a small cell. With the
	// padding, 1022 is the largest converted width or height that fits: 1022 + 2 = 1024.
	uint64_t cellWidth = ( uint64_t )VEXOConvert::ToUnsigned < uint32_t >( glyph.mWidth ) + PADDING;
	uint64_t cellHeight = ( uint64_t )VEXOConvert::ToUnsigned < uint32_t >( glyph.mHeight ) + PADDING;
	return ( cellWidth <= WIDTH ) && ( cellHeight <= MAX_HEIGHT );
}

//----------------------------------------------------------------//
VEXOGlyphCachePage::~VEXOGlyphCachePage () {

	if ( this->mImageTexture ) {
		this->mImageTexture->Release ();
	}
}

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOGlyphCache, VEXOGlyphCacheBase ) {
};

//================================================================//
// VEXOGlyphCache
//================================================================//

//----------------------------------------------------------------//
VEXOImage* VEXOGlyphCache::GetGlyphImage ( VEXOGlyph& glyph ) {

	VEXOGlyphCachePage* page = this->GetPage ( glyph.mPageID );
	return page ? page->mImageTexture : nullptr;
}

//----------------------------------------------------------------//
VEXOTextureBase* VEXOGlyphCache::GetGlyphTexture ( VEXOGlyph& glyph ) {

	VEXOGlyphCachePage* page = this->GetPage ( glyph.mPageID );
	return page ? page->mImageTexture : nullptr;
}

//----------------------------------------------------------------//
VEXOImage* VEXOGlyphCache::GetImage () {

	uint32_t count = this->mPages.Size ();
	if ( !count ) return nullptr;

	// Width and formats come from single pages: every page image is made WIDTH wide, but the
	// colour format can change between pages, and the composite takes the first page's.
	VEXOImage* first = this->mPages [ 0 ]->mImageTexture;
	VEXOImage* last = this->mPages [ count - 1 ]->mImageTexture;
	if ( !first || !last ) return nullptr;

	// Summed in 64 bits so that the limit check below sees the true total.
	uint64_t height = 0;
	for ( VEXOGlyphCachePage* page : this->mPages ) {
		height += page->mImageTexture ? page->mImageTexture->GetHeight () : 0;
	}

	VEXOImage* image = new VEXOImage ();
	if ( height > VEXOImage::MAX_DIMENSION || !image->Init ( last->GetWidth (), ( uint32_t )height, first->GetColorFormat (), first->GetPixelFormat ())) {
		delete image;
		return nullptr;
	}

	// Pages are stacked in id order. With images 1024 and 256 high, the second starts at y = 1024
	// and the composite is 1280 high.
	uint32_t y = 0;
	for ( VEXOGlyphCachePage* page : this->mPages ) {
		if ( !page->mImageTexture ) continue;
		VEXOImage& pageImage = *page->mImageTexture;
		image->CopyBits ( pageImage, 0, 0, 0, ( int )y, ( int )pageImage.GetWidth (), ( int )pageImage.GetHeight ());
		y += pageImage.GetHeight ();
	}
	return image;
}

//----------------------------------------------------------------//
VEXOGlyphCachePage* VEXOGlyphCache::GetPage ( uint32_t pageID ) {
	return pageID < this->mPages.Size () ? this->mPages [ pageID ] : nullptr;
}

//----------------------------------------------------------------//
void VEXOGlyphCache::PlaceGlyph ( VEXOFont& font, VEXOGlyph& glyph ) {

	// Tested before anything else, since a glyph too large for an empty page would fail on each
	// page and then cost a new one.
	if ( !VEXOGlyphCachePage::Fits ( glyph )) {
		glyph.mPageID = VEXOGlyph::NONE;
		return;
	}

	uint32_t count = this->mPages.Size ();
	// Older pages are tried first, so space left on them is used before the cache grows.
	for ( uint32_t i = 0; i < count; ++i ) {
		VEXOGlyphCachePage* page = this->mPages [ i ];
		if ( page->Alloc ( font, glyph )) {
			// AffirmImage invalidates only when the image grows, so a glyph put into existing
			// space needs this call. The pointer is set, as a successful Alloc has passed through
			// AffirmImage.
			page->mImageTexture->Invalidate ();
			glyph.mPageID = i;
			return;
		}
	}

	// The slot is secured before the page is created, so a failed resize leaves no page without an
	// owner.
	this->mPages.Resize ( count + 1 );
	if ( this->mPages.Size () != count + 1 ) {
		glyph.mPageID = VEXOGlyph::NONE;
		return;
	}
	VEXOGlyphCachePage* page = new VEXOGlyphCachePage ( this->mColorFormat );
	this->mPages [ count ] = page;
	// The result can be ignored: the page is empty and Fits has passed.
	page->Alloc ( font, glyph );
	glyph.mPageID = count;
}

//----------------------------------------------------------------//
VEXOGlyphCache::VEXOGlyphCache () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOGlyphCache::~VEXOGlyphCache () {

	// The array holds plain pointers, so the pages must be deleted by hand; each one then releases
	// its image.
	for ( VEXOGlyphCachePage* page : this->mPages ) {
		delete page;
	}
}
