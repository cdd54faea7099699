// spTextureAtlas: reads the atlas text line by line within its length, so a
// text without a final NUL, or with NULs inside, is read safely.
#include "skeletal/spTextureAtlas.h"

#include "core/VEXOLog.h"
#include "skeletal/spHooks.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <string>

namespace {

// FindName returns a position in these tables and ReadPage stores it in the page, so the order of
// the names is part of the result.
const char* FORMAT_NAMES [] = { "Alpha", "Intensity", "LuminanceAlpha", "RGB565", "RGBA4444", "RGB888", "RGBA8888" };
const char* FILTER_NAMES [] = { "Nearest", "Linear", "MipMap", "MipMapNearestNearest", "MipMapLinearNearest", "MipMapNearestLinear", "MipMapLinearLinear" };
// Both tables must have exactly this many names, because FindName uses the one count for either.
const int NAME_COUNT = 7;

// A half-open range inside the atlas text, end being one past the last character. It owns nothing
// and has no closing NUL, so it lasts only as long as the text and must be read by length.
struct Span {
	const char*		begin;
	const char*		end;

	size_t			Length			() const { return ( size_t )( this->end - this->begin ); }
	bool			IsEmpty			() const { return this->begin == this->end; }
};

//----------------------------------------------------------------//
bool IsSpace ( char c ) {
	// isspace is undefined for negative values other than EOF, which a plain char above 127 can
	// be; the cast prevents that.
	return isspace ( static_cast < unsigned char >( c )) != 0;
}

//----------------------------------------------------------------//
Span Trim ( Span span ) {
	while (( span.begin < span.end ) && IsSpace ( *span.begin )) ++span.begin;
	while (( span.end > span.begin ) && IsSpace ( span.end [ -1 ])) --span.end;
	// A span of nothing but blanks ends up empty, with begin equal to end, as the first loop moves
	// begin up to end and the second then has nothing to do.
	return span;
}

//----------------------------------------------------------------//
const char* FindChar ( Span span, char c ) {
	const void* found = memchr ( span.begin, c, span.Length ());
	return static_cast < const char* >( found );
}

//----------------------------------------------------------------//
// As strtol in base 10 from the element's start, saturated to int.
int ToInt ( Span span ) {

	const char* c = span.begin;
	while (( c < span.end ) && IsSpace ( *c )) ++c;
	bool negative = false;
	if (( c < span.end ) && (( *c == '-' ) || ( *c == '+' ))) {
		negative = *c == '-';
		++c;
	}
	long long value = 0;
	for ( ; ( c < span.end ) && ( *c >= '0' ) && ( *c <= '9' ); ++c ) {
		// Once the value passes INT_MAX + 1 further digits are skipped, so the long long can't
		// overflow: 99999999999 stops growing at 9999999999 and is cut to 2147483647. The extra 1
		// lets -2147483648 come out exactly. Without digits the result is 0, and "12ab" gives 12.
		if ( value <= ( long long )INT_MAX + 1 ) value = value * 10 + ( *c - '0' );
	}
	if ( negative ) value = -value;
	if ( value > INT_MAX ) return INT_MAX;
	if ( value < INT_MIN ) return INT_MIN;
	return ( int )value;
}

//----------------------------------------------------------------//
// Each name is compared over the element's length only, from the last to
// the first, so "MipMap" finds MipMapLinearLinear and "" the last name.
int FindName ( const char* const* names, Span element ) {
	for ( int i = NAME_COUNT - 1; i >= 0; --i ) {
		// "RGB888" fails against "RGBA8888" at the fourth character and matches at index 5, while
		// the shorter "RGB" already matches "RGBA8888" and gives 6. An element longer than a name
		// can't match it, since the name's closing NUL differs.
		if ( !strncmp ( names [ i ], element.begin, element.Length ())) return i;
	}
	return -1;
}

//----------------------------------------------------------------//
bool Matches ( const char* word, Span value ) {
	// Only the value's length is compared, so a beginning of the word matches as well, and an
	// empty value matches whatever the word is.
	return !strncmp ( word, value.begin, value.Length ());
}

//----------------------------------------------------------------//
// Texels to texture coordinates; a page without a size (its texture
// failed) gives 0 rather than infinity.
float Normalise ( double texels, int size ) {
	return ( size > 0 ) ? ( float )( texels / size ) : 0.0f;
}

//----------------------------------------------------------------//
class AtlasReader {
public:

	// A length of zero or less makes an empty range, so the first ReadLine returns false and
	// spReadAtlas returns an atlas without pages or regions.
	AtlasReader ( const char* text, int length ) :
		mNext ( text ),
		mEnd ( text + (( length > 0 ) ? length : 0 )) {
	}

	// False at the end of the text.
	bool ReadLine ( Span* line ) {

		if ( this->mNext == this->mEnd ) return false;
		line->begin = this->mNext;
		const char* lineEnd = static_cast < const char* >( memchr ( this->mNext, '\n', ( size_t )( this->mEnd - this->mNext )));
		line->end = lineEnd ? lineEnd : this->mEnd;
		// The newline is stepped over, so a text ending in one yields no extra blank line after
		// it. A carriage return before the newline is removed by the trimming.
		this->mNext = lineEnd ? lineEnd + 1 : this->mEnd;
		*line = Trim ( *line );
		return true;
	}

	// The trimmed text after the line's first ':'.
	bool ReadValue ( Span* value ) {

		Span line;
		if ( !this->ReadLine ( &line )) return false;
		const char* colon = FindChar ( line, ':' );
		// The line is consumed even when this fails. A blank line in the middle of a record has no
		// colon either, so it ends the reading with a failure.
		if ( !colon ) return false;
		*value = Trim ({ colon + 1, line.end });
		return true;
	}

	// The elements after the line's first ':', split at commas; the fourth
	// takes the rest. Their count, or 0 when the line is missing, has no
	// ':' or no comma.
	int ReadTuple ( Span* elements ) {

		Span line;
		if ( !this->ReadLine ( &line )) return 0;
		const char* colon = FindChar ( line, ':' );
		if ( !colon ) return 0;

		Span rest = { colon + 1, line.end };
		int count = 0;
		// For "size: 64, 32" the first pass stores "64" and leaves " 32", the second finds no
		// comma, and the remainder becomes element 1, giving 2. The limit of 3 keeps the remainder
		// within the caller's four elements.
		for ( ; count < 3; ++count ) {
			const char* comma = FindChar ( rest, ',' );
			if ( !comma ) break;
			elements [ count ] = Trim ({ rest.begin, comma });
			rest.begin = comma + 1;
		}
		// A value without a comma counts as a failure, so the result is 0, 2, 3 or 4 but never 1.
		// Callers rely on this when they read elements 0 and 1 after checking only for 0.
		if ( count == 0 ) return 0;
		elements [ count ] = Trim ( rest );
		return count + 1;
	}

private:

	const char*		mNext;
	const char*		mEnd;
};

//----------------------------------------------------------------//
int* CopyFour ( const Span* elements ) {

	// Needs all four elements filled, so callers check for a count of 4 first. The array belongs
	// to the region, and spDisposeAtlas releases it.
	int* values = static_cast < int* >( spAllocateZeroed ( 4, sizeof ( int )));
	if ( values ) {
		for ( int i = 0; i < 4; ++i ) {
			values [ i ] = ToInt ( elements [ i ]);
		}
	}
	return values;
}

//----------------------------------------------------------------//
// A page file outside the atlas's folder is never opened.
bool IsSafePageName ( const char* name ) {
	// The dots are looked for anywhere in the name, so "a..b.png" is refused as well.
	return ( name [ 0 ] != '/' ) && !strstr ( name, ".." );
}

//----------------------------------------------------------------//
bool ReadPage ( AtlasReader& reader, spAtlasSheet* page, const std::string& prefix ) {

	Span value;
	Span elements [ 4 ];

	// The lines have a fixed order: format, filters, repeat. Only the text after the colon is
	// examined, so a label is not checked and a missing line shifts the meaning of the rest.
	if ( !reader.ReadValue ( &value )) return false;
	page->format = FindName ( FORMAT_NAMES, value );

	if ( reader.ReadTuple ( elements ) == 0 ) return false;
	page->minFilter = FindName ( FILTER_NAMES, elements [ 0 ]);
	page->magFilter = FindName ( FILTER_NAMES, elements [ 1 ]);

	if ( !reader.ReadValue ( &value )) return false;
	if ( !Matches ( "none", value )) {
		bool alongX = !value.IsEmpty () && ( *value.begin == 'x' );
		bool alongY = !value.IsEmpty () && ( *value.begin == 'y' );
		// A value starting with x gives 2 for u and 1 for v, one starting with y the reverse, and
		// other values 2 for both. With "none" both fields keep the zero of the new record.
		page->uWrap = alongY ? 1 : 2;
		page->vWrap = alongX ? 1 : 2;
	}

	// A refused name doesn't fail the page: true is still returned and the regions are read, their
	// coordinates becoming 0 through Normalise while the page has no size.
	if ( !IsSafePageName ( page->name )) {
		VEXOLog ( nullptr, VEXO_ParserError_SS, page->name, "an atlas page must be a relative path without '..'; the page has no texture" );
	}
	else if ( CreateTextureHook ) {
		// The hook runs before any region of the page is read, because ReadRegion divides by the
		// page's width and height. The joined path is a temporary that lasts only for this call,
		// so a hook that needs it later must copy it.
		CreateTextureHook ( page, ( prefix + page->name ).c_str ());
	}
	return true;
}

//----------------------------------------------------------------//
bool ReadRegion ( AtlasReader& reader, spAtlasFrame* region ) {

	Span value;
	Span elements [ 4 ];

	if ( !reader.ReadValue ( &value )) return false;
	region->rotate = Matches ( "true", value );

	// Position and size must be exact pairs, unlike the later tuples, where a third or fourth
	// element is tolerated.
	if ( reader.ReadTuple ( elements ) != 2 ) return false;
	region->x = ToInt ( elements [ 0 ]);
	region->y = ToInt ( elements [ 1 ]);

	if ( reader.ReadTuple ( elements ) != 2 ) return false;
	region->width = ToInt ( elements [ 0 ]);
	region->height = ToInt ( elements [ 1 ]);

	// Summed as doubles: positions and sizes are any int the file writes.
	const spAtlasSheet* page = region->page;
	// A rotated region lies on its side in the page, so its width and height trade places: at x 10
	// with width 100 and height 40, right is 50 rather than 110.
	double right = ( double )region->x + ( region->rotate ? region->height : region->width );
	double bottom = ( double )region->y + ( region->rotate ? region->width : region->height );
	region->uMin = Normalise ( region->x, page->width );
	region->vMin = Normalise ( region->y, page->height );
	region->uMax = Normalise ( right, page->width );
	region->vMax = Normalise ( bottom, page->height );

	// Splits and pads are optional and recognised by having four numbers. Each one found is stored
	// and the next line read, so count afterwards describes the full-size line. Pads are looked
	// for only after splits.
	int count = reader.ReadTuple ( elements );
	if ( count == 4 ) {
		region->splits = CopyFour ( elements );
		// Returning false is enough here: the region is already in the atlas list, so spReadAtlas
		// releases it together with the atlas.
		if ( !region->splits ) return false;
		count = reader.ReadTuple ( elements );
		if ( count == 4 ) {
			region->pads = CopyFour ( elements );
			if ( !region->pads ) return false;
			count = reader.ReadTuple ( elements );
		}
	}
	if ( count == 0 ) return false;
	region->fullWidth = ToInt ( elements [ 0 ]);
	region->fullHeight = ToInt ( elements [ 1 ]);

	if ( reader.ReadTuple ( elements ) == 0 ) return false;
	region->offsetX = ToInt ( elements [ 0 ]);
	region->offsetY = ToInt ( elements [ 1 ]);

	if ( !reader.ReadValue ( &value )) return false;
	region->index = ToInt ( value );
	return true;
}

//----------------------------------------------------------------//
spAttachmentBase* NewAtlasAttachment ( spAttachmentFactory* factory, spSkinMap* skin, int type, const char* name ) {

	// The factory pointer is the address of head, as returned by spNewAtlasAttachmentFactory, so
	// the cast holds only while head is the first member of spAtlasAttachmentFactory.
	spTextureAtlas* atlas = reinterpret_cast < spAtlasAttachmentFactory* >( factory )->atlas;
	switch ( type ) {

		case SP_ATTACHMENT_REGION: {
			spAtlasFrame* region = spFindRegion ( atlas, name );
			if ( !region ) {
				spSetFactoryError ( factory, "Region not found: ", name );
				return nullptr;
			}
			spRegionQuad* quad = spNewRegionQuad ( name );
			if ( !quad ) return nullptr;
			// The quad points at the atlas's own record instead of copying it, so the atlas must
			// outlive the attachments made from it.
			quad->atlasFrame = region;
			spSetUVs ( quad, region->uMin, region->vMin, region->uMax, region->vMax, region->rotate != 0 );
			// The trimmed size is what the page holds and the untrimmed size is the full image;
			// the offsets place the one within the other.
			quad->trimOffsetX = region->offsetX;
			quad->trimOffsetY = region->offsetY;
			quad->trimmedWidth = region->width;
			quad->trimmedHeight = region->height;
			quad->untrimmedWidth = region->fullWidth;
			quad->untrimmedHeight = region->fullHeight;
			return &quad->head;
		}

		case SP_ATTACHMENT_BOUNDING_BOX: {
			// A bounding box has no image, so the atlas isn't searched and its name needn't match
			// a region.
			spBoundsPolygon* polygon = spNewBoundsPolygon ( name );
			return polygon ? &polygon->head : nullptr;
		}
	}
	spSetUnknownTypeError ( factory, type );
	return nullptr;
}

const spAttachmentFactoryOps ATLAS_FACTORY_OPS = { NewAtlasAttachment, nullptr };

} // namespace

//----------------------------------------------------------------//
spTextureAtlas* spReadAtlasFile ( const char* path ) {

	if ( !path || !ReadFileHook ) return nullptr;

	// The folder of the atlas is what page names are relative to: "data/hero.atlas" gives "data",
	// "hero.atlas" gives an empty folder, and "/hero.atlas" keeps "/", which would otherwise be
	// cut to nothing and make the pages relative.
	const char* slash = strrchr ( path, '/' );
	std::string directory;
	if ( slash == path ) {
		directory = "/";
	}
	else if ( slash ) {
		directory.assign ( path, slash );
	}

	int length = 0;
	char* text = ReadFileHook ( path, &length );
	if ( !text ) return nullptr;
	spTextureAtlas* atlas = spReadAtlas ( text, length, directory.c_str ());
	// The text can go now because names were copied and numbers converted, leaving no span in the
	// atlas.
	spRelease ( text );
	return atlas;
}

//----------------------------------------------------------------//
spTextureAtlas* spReadAtlas ( const char* text, int length, const char* directory ) {

	spTextureAtlas* atlas = spNewRecord < spTextureAtlas >();
	if ( !atlas ) return nullptr;

	std::string prefix = directory ? directory : "";
	// An empty folder gets no slash, or a relative page name would become an absolute path.
	if ( !prefix.empty () && ( prefix.back () != '/' )) {
		prefix += '/';
	}

	AtlasReader reader ( text, length );
	// These point at the link to fill next, first the list head and then the last record's next.
	// Appending this way keeps file order without a special case for the first record.
	spAtlasSheet** lastPage = &atlas->pages;
	spAtlasFrame** lastRegion = &atlas->regions;
	spAtlasSheet* page = nullptr;

	Span line;
	while ( reader.ReadLine ( &line )) {

		if ( line.IsEmpty ()) {
			// A blank line closes the page, so the next line with text names a new page. Several
			// blank lines in a row do no harm.
			page = nullptr;
			continue;
		}

		// The record takes the name; one left here found no record to own it.
		char* name = spCopyString ( line.begin, line.Length ());
		bool read = false;
		if ( name && !page ) {
			page = spNewRecord < spAtlasSheet >();
			if ( page ) {
				page->name = name;
				// Ownership has passed to the page, so clearing name keeps the failure path below
				// from releasing it a second time.
				name = nullptr;
				*lastPage = page;
				// The page is linked before its lines are read, so if ReadPage fails,
				// spDisposeAtlas finds it and its name.
				lastPage = &page->next;
				read = ReadPage ( reader, page, prefix );
			}
		}
		else if ( name ) {
			spAtlasFrame* region = spNewRecord < spAtlasFrame >();
			if ( region ) {
				region->name = name;
				name = nullptr;
				// Must be set before ReadRegion, which takes the page's size from here.
				region->page = page;
				*lastRegion = region;
				lastRegion = &region->next;
				read = ReadRegion ( reader, region );
			}
		}
		if ( !read ) {
			// Still set only if no record could be allocated for it; after a failed read it is
			// null and the record releases the name.
			spRelease ( name );
			spDisposeAtlas ( atlas );
			return nullptr;
		}
	}
	return atlas;
}

//----------------------------------------------------------------//
spAtlasFrame* spFindRegion ( const spTextureAtlas* atlas, const char* name ) {

	if ( !name ) return nullptr;
	for ( spAtlasFrame* region = atlas->regions; region; region = region->next ) {
		// Regions are in file order, so the first of several with the same name is returned,
		// whatever its index.
		if ( !strcmp ( region->name, name )) return region;
	}
	return nullptr;
}

//----------------------------------------------------------------//
void spDisposeAtlas ( spTextureAtlas* atlas ) {

	if ( !atlas ) return;
	spAtlasSheet* page = atlas->pages;
	while ( page ) {
		spAtlasSheet* next = page->next;
		// The hook runs only for pages that got a texture, and before the name is released, so it
		// still sees a complete page.
		if ( page->texture && DisposeTextureHook ) {
			DisposeTextureHook ( page );
		}
		spRelease ( page->name );
		spRelease ( page );
		page = next;
	}
	spAtlasFrame* region = atlas->regions;
	while ( region ) {
		spAtlasFrame* next = region->next;
		spRelease ( region->name );
		spRelease ( region->splits );
		spRelease ( region->pads );
		spRelease ( region );
		region = next;
	}
	spRelease ( atlas );
}

//----------------------------------------------------------------//
spAttachmentFactory* spNewAtlasAttachmentFactory ( spTextureAtlas* atlas ) {

	spAtlasAttachmentFactory* factory = spNewRecord < spAtlasAttachmentFactory >();
	if ( !factory ) return nullptr;
	factory->head.operations = &ATLAS_FACTORY_OPS;
	// The atlas is borrowed: the factory only looks regions up in it, so it must stay alive while
	// attachments are being made.
	factory->atlas = atlas;
	return &factory->head;
}
