// VEXOFreeTypeFontReader: faces opened from memory, sizes, metrics, kerning
// and outlines rendered span by span into the cache's page image.
#include "gfx/text/VEXOFreeTypeFontReader.h"

#include "core/VEXOLuaBinding.h"
#include "core/VEXOConvert.h"
#include "core/VEXOLog.h"
#include "foundation/TQFileStream.h"
#include "gfx/image/VEXOImage.h"
#include "gfx/text/VEXOFont.h"
#include "gfx/text/VEXOGlyphCacheBase.h"

#include FT_OUTLINE_H

#include <algorithm>
#include <cstring>

namespace {

//================================================================//
// SpanTarget
//================================================================//
// Where the rasterizer's spans go: the glyph's cell in its page image. Ink
// outside the cell (accents above the line, overhangs) is clipped, so it
// never lands on a neighbouring glyph.
struct SpanTarget {
	// Borrowed from the glyph cache for one render; RenderSpans writes to it without a null test,
	// so RenderGlyph returns before rendering when there is none.
	VEXOImage*	mImage;
	int64_t		mOriginX;		// page column of span x 0
	int64_t		mOriginY;		// page row of span y 0
	// The clip cell in page texels, half open: column mXMax and row mYMax are already outside.
	int64_t		mXMin;
	int64_t		mXMax;
	int64_t		mYMin;
	int64_t		mYMax;
	// The page texels given coverage, [min, max); empty until the first.
	int64_t		mInkXMin;
	int64_t		mInkXMax;
	int64_t		mInkYMin;
	int64_t		mInkYMax;
};

//----------------------------------------------------------------//
void RenderSpans ( int y, int count, const FT_Span* spans, void* user ) {

	SpanTarget& target = *static_cast < SpanTarget* >( user );
	// Outline y grows upward and page rows grow downward, hence the subtraction: with mOriginY 18,
	// span y 7 lands on row 11.
	int64_t row = target.mOriginY - y;
	if (( row < target.mYMin ) || ( row >= target.mYMax )) return;

	for ( int i = 0; i < count; ++i ) {
		const FT_Span& span = spans [ i ];
		// Both ends are cut to the cell. With a cell from 10 to 20 and origin 8, a span at x 0 of
		// length 5 covers 8 to 13 and writes 10 to 13; a span wholly outside gives start >= end
		// and writes nothing.
		int64_t start = std::max < int64_t >( target.mOriginX + span.x, target.mXMin );
		int64_t end = std::min < int64_t >( target.mOriginX + span.x + span.len, target.mXMax );
		for ( int64_t x = start; x < end; ++x ) {
			target.mImage->SetPixel (( uint32_t )x, ( uint32_t )row, span.coverage );
		}
		// Spans of zero coverage, or clipped away entirely, must not widen the ink box, or Draw
		// would cover blank texels.
		if ( span.coverage && ( start < end )) {
			target.mInkXMin = std::min ( target.mInkXMin, start );
			target.mInkXMax = std::max ( target.mInkXMax, end );
			target.mInkYMin = std::min ( target.mInkYMin, row );
			// The maximum is exclusive, so the row itself needs the + 1; end is exclusive already.
			target.mInkYMax = std::max ( target.mInkYMax, row + 1 );
		}
	}
}

//----------------------------------------------------------------//
// FreeType's own text for an error code, from its error list.
const char* FreeTypeReason ( FT_Error error ) {

	#undef FTERRORS_H_
	// FreeType's error header is a list of macro calls. With these definitions, including it below
	// expands into the initialiser of ERRORS, closing brace and semicolon included; undefining its
	// guard lets it be included again here.
	#define FT_ERRORDEF( code, value, text ) { value, text },
	#define FT_ERROR_START_LIST {
	#define FT_ERROR_END_LIST { 0, nullptr } };
	static const struct {
		int				mCode;
		const char*		mText;
	} ERRORS [] =
	#include FT_ERRORS_H

	for ( const auto& entry : ERRORS ) {
		// The closing entry has a null text and is passed over, so the result is never null.
		if ( entry.mText && ( entry.mCode == error )) return entry.mText;
	}
	return "unknown FreeType error";
}

//----------------------------------------------------------------//
// "Error loading font: name: reason".
void ReportFailure ( const char* name, const char* reason, lua_State* L ) {

	STLString what = STLString ( name ? name : "" ) + ": " + reason;
	VEXOLog ( L, VEXO_ParserError_SS, "Error loading font", what.c_str ());
}

} // namespace

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOFreeTypeFontReader, VEXOFontReader ) {
};

//================================================================//
// VEXOFreeTypeFontReader
//================================================================//

//----------------------------------------------------------------//
void VEXOFreeTypeFontReader::CloseFontFile () {

	// The order matters: the face belongs to the library and reads from mFaceData, so the face
	// goes first, then the library, then the bytes. Nulling the handles makes a second call
	// harmless.
	if ( this->mFace ) {
		FT_Done_Face ( this->mFace );
		this->mFace = nullptr;
	}
	if ( this->mLibrary ) {
		FT_Done_FreeType ( this->mLibrary );
		this->mLibrary = nullptr;
	}
	this->mFaceData.Clear ();
}

//----------------------------------------------------------------//
void VEXOFreeTypeFontReader::GetFaceMetrics ( VEXOGlyphSet& glyphSet ) {

	if ( !this->mFace ) return;
	const FT_Size_Metrics& metrics = this->mFace->size->metrics;
	// FreeType's metrics are 26.6 fixed point, 64 units to a pixel, and the shift drops the
	// fraction: 1000 units become 15 pixels. They belong to the size last chosen by SetFaceSize.
	glyphSet.mAscent = ( float )( metrics.ascender >> 6 );
	glyphSet.mHeight = ( float )( metrics.height >> 6 );
}

//----------------------------------------------------------------//
bool VEXOFreeTypeFontReader::GetKernVec ( VEXOGlyph& glyph, VEXOGlyph& next, VEXOKernVec& kernVec ) {

	// Reset before any return, so a pair without kerning leaves no values from an earlier call.
	kernVec = VEXOKernVec ();
	if ( !this->mFace ) return false;

	// FreeType kerns glyph indices, not code points; a code the face lacks maps to index 0, the
	// missing glyph.
	FT_UInt left = FT_Get_Char_Index ( this->mFace, glyph.mCode );
	FT_UInt right = FT_Get_Char_Index ( this->mFace, next.mCode );
	FT_Vector delta = { 0, 0 };
	if ( FT_Get_Kerning ( this->mFace, left, right, FT_KERNING_DEFAULT, &delta ) != 0 ) return false;
	if (( delta.x == 0 ) && ( delta.y == 0 )) return false;

	// FT_KERNING_DEFAULT gives grid-fitted distances in 26.6 units, so -128 becomes -2 pixels.
	kernVec.mX = ( float )( delta.x >> 6 );
	kernVec.mY = ( float )( delta.y >> 6 );
	// Filed under the following glyph's code point, the key VEXOGlyph::GetKerning searches for.
	kernVec.mName = next.mCode;
	return true;
}

//----------------------------------------------------------------//
bool VEXOFreeTypeFontReader::HasKerning () {
	return this->mFace && FT_HAS_KERNING ( this->mFace );
}

//----------------------------------------------------------------//
bool VEXOFreeTypeFontReader::OpenFace ( const void* data, size_t size, const char* name, lua_State* L ) {

	TQLeanArray < unsigned char > copy;
	// The array counts in 32 bits, so a larger size is refused before the cast could cut it short.
	// The previous face is closed here too, as after any other failed open.
	if (( size > UINT32_MAX ) || !copy.TryAllocate (( uint32_t )size )) {
		this->CloseFontFile ();
		ReportFailure ( name, "the memory for a copy of the font could not be had", L );
		return false;
	}
	if ( size ) memcpy ( copy.Data (), data, size );
	return this->OpenFaceData ( copy, name, L );
}

//----------------------------------------------------------------//
bool VEXOFreeTypeFontReader::OpenFaceData ( TQLeanArray < unsigned char >& data, const char* name, lua_State* L ) {

	// The open face still reads from mFaceData, so it must be closed before the bytes are
	// replaced.
	this->CloseFontFile ();
	this->mFaceData = std::move ( data );

	const char* reason = nullptr;
	FT_Error error = FT_Init_FreeType ( &this->mLibrary );
	// An empty buffer never reaches FreeType; it gets a reason of its own while error stays 0,
	// which is why both are tested below.
	if ( !error && ( this->mFaceData.Size () == 0 )) {
		reason = "the file is empty or cannot be read";
	}
	else if ( !error ) {
		// FreeType keeps this pointer and makes no copy, so mFaceData must not change until
		// CloseFontFile.
		error = FT_New_Memory_Face ( this->mLibrary, this->mFaceData.Data (), ( FT_Long )this->mFaceData.Size (), 0, &this->mFace );
	}
	if ( error || reason ) {
		// FreeType leaves the face null on failure; nothing is touched again
		// until the next open.
		this->mFace = nullptr;
		// The library may have opened although the face did not; the common teardown releases it
		// along with the bytes.
		this->CloseFontFile ();
		ReportFailure ( name, reason ? reason : FreeTypeReason ( error ), L );
		return false;
	}
	return true;
}

//----------------------------------------------------------------//
void VEXOFreeTypeFontReader::OpenFontFile ( VEXOFont& font ) {

	// A load that found no file leaves the font's file as it was.
	if ( font.GetFilename ().empty ()) {
		// Drops a face left from an earlier open, so the metric, kerning and render calls that
		// follow find none and return early.
		this->CloseFontFile ();
		ReportFailure ( font.GetRequestedFilename ().c_str (), "no such file", nullptr );
		return;
	}

	const char* filename = font.GetFilename ().c_str ();
	// The file goes straight into the memory FreeType reads the face from.
	TQLeanArray < unsigned char > data;
	STLString failure;
	if ( !TQFileStream::LoadWhole ( filename, data, &failure )) {
		this->CloseFontFile ();
		ReportFailure ( filename, failure.empty () ? "the file is empty or cannot be read" : failure.c_str (), nullptr );
		return;
	}
	// The result can be ignored: a failure is already logged, and later calls test mFace.
	this->OpenFaceData ( data, filename );
}

//----------------------------------------------------------------//
void VEXOFreeTypeFontReader::RenderGlyph ( VEXOFont& font, VEXOGlyph& glyph ) {

	if ( !this->mFace ) return;

	FT_UInt index = FT_Get_Char_Index ( this->mFace, glyph.mCode );
	// FT_LOAD_NO_BITMAP passes over embedded bitmaps, since the span rasterizer needs an outline.
	// A glyph in any other format keeps the metrics it had.
	if ( FT_Load_Glyph ( this->mFace, index, FT_LOAD_NO_BITMAP ) != 0 ) return;
	FT_GlyphSlot slot = this->mFace->glyph;
	if ( slot->format != FT_GLYPH_FORMAT_OUTLINE ) return;

	glyph.mWidth	= ( float )( slot->metrics.width >> 6 );
	// The height is that of the whole line, not of this glyph, so SetFaceSize must have run first.
	glyph.mHeight	= this->mLineHeight;
	glyph.mAdvanceX	= ( float )( slot->metrics.horiAdvance >> 6 );
	glyph.mBearingX	= ( float )( slot->metrics.horiBearingX >> 6 );
	glyph.mBearingY	= ( float )( slot->metrics.horiBearingY >> 6 );
	// Cleared before the returns below, so a glyph rendered again does not keep an old ink box.
	glyph.mHasInk	= false;

	VEXOGlyphCacheBase* cache = font.GetCache ();
	if ( !cache || !cache->IsDynamic ()) return;

	// Placing comes first: the image lookup and the cell below depend on the page position it
	// gives the glyph.
	cache->PlaceGlyph ( font, glyph );
	VEXOImage* image = cache->GetGlyphImage ( glyph );
	if ( !image ) return;

	// The cell: the glyph's size and the two spare pixels the cache leaves.
	SpanTarget target;
	target.mImage	= image;
	// Span x counts from the pen, so taking off the bearing puts the image's left edge on mSrcX:
	// with mSrcX 100 and bearing 3 the origin is 97, and span x 3 lands on column 100. The
	// arithmetic is signed because the origin can be negative.
	target.mOriginX	= ( int64_t )glyph.mSrcX - ( int64_t )glyph.mBearingX;
	target.mOriginY	= ( int64_t )glyph.mSrcY + ( int64_t )glyph.mBearingY;
	target.mXMin	= glyph.mSrcX;
	target.mXMax	= ( int64_t )glyph.mSrcX + VEXOConvert::ToUnsigned < uint32_t >( glyph.mWidth ) + 2;
	target.mYMin	= glyph.mSrcY;
	target.mYMax	= ( int64_t )glyph.mSrcY + VEXOConvert::ToUnsigned < uint32_t >( glyph.mHeight ) + 2;
	// The ink range starts inside out, minimum at the far edge and maximum at the near one, so the
	// first inked span sets both ends.
	target.mInkXMin	= target.mXMax;
	target.mInkXMax	= target.mXMin;
	target.mInkYMin	= target.mYMax;
	target.mInkYMax	= target.mYMin;

	FT_Raster_Params params = {};
	// Direct mode sends spans to the callback instead of filling a bitmap. No clip box is given,
	// so RenderSpans does the clipping.
	params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT;
	params.gray_spans = RenderSpans;
	params.user = &target;
	if ( FT_Outline_Render ( this->mLibrary, &slot->outline, &params ) != 0 ) return;

	// Nothing was drawn for an empty range: the glyph has no ink.
	uint32_t inkXMin = ( uint32_t )std::max < int64_t >( 0, target.mInkXMin - glyph.mSrcX );
	// Page texels become offsets from the glyph's corner: column 105 with mSrcX 100 gives 5.
	uint32_t inkXMax = ( uint32_t )std::max < int64_t >( 0, target.mInkXMax - glyph.mSrcX );
	uint32_t inkYMin = ( uint32_t )std::max < int64_t >( 0, target.mInkYMin - glyph.mSrcY );
	uint32_t inkYMax = ( uint32_t )std::max < int64_t >( 0, target.mInkYMax - glyph.mSrcY );
	// Without ink, a glyph 20 wide arrives here with xMin 22 and xMax 0, which SetInk stores as an
	// empty box.
	glyph.SetInk ( inkXMin, inkYMin, inkXMax, inkYMax );
}

//----------------------------------------------------------------//
void VEXOFreeTypeFontReader::SetFaceSize ( float size ) {

	if ( !this->mFace ) return;

	// At 72 dpi a point is a pixel, so size 16 becomes 1024 units of 1/64 pixel; the width of 0
	// follows the height.
	FT_F26Dot6 height = VEXOConvert::ToUnsigned < uint32_t >( size * 64.0 );
	if ( FT_Set_Char_Size ( this->mFace, 0, height, 72, 72 ) != 0 ) return;

	// The face's box is in font units and the scale is 16.16. At size 16 with 2048 units per em
	// the scale is 0.5: yMax 1900 gives 950, or 14 pixels, and yMin -500 gives -250, which the
	// shift rounds down to -4, for a line height of 18.
	FT_Fixed scale = this->mFace->size->metrics.y_scale;
	FT_Long top = FT_MulFix ( this->mFace->bbox.yMax, scale ) >> 6;
	FT_Long bottom = FT_MulFix ( this->mFace->bbox.yMin, scale ) >> 6;
	this->mLineHeight = ( float )( top - bottom );
}

//----------------------------------------------------------------//
VEXOFreeTypeFontReader::VEXOFreeTypeFontReader () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOFreeTypeFontReader::~VEXOFreeTypeFontReader () {

	// FreeType's handles have no destructors of their own, so they are released here.
	this->CloseFontFile ();
}
