// Fuzzes the texture atlas reader over a text of exactly the input's
// length (no NUL after it), with texture hooks that count what they make:
// every page texture made is released once, no page path leaves the
// atlas's folder, every region lies on one of the atlas's pages, and the
// attachment factory binds every region to a quad with finite corners.
//
// Input: a byte for the page size (0: the page texture fails), then the
// atlas text.
#include "FuzzCheck.h"

#include "core/VXHCore.h"
#include "skeletal/spHooks.h"
#include "skeletal/spTextureAtlas.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

int sPageSize = 0;
int sTextures = 0;

//----------------------------------------------------------------//
void CreateTexture ( spAtlasSheet* page, const char* path ) {

	FUZZ_CHECK ( !strncmp ( path, "fuzz/", 5 ) && !strstr ( path, ".." ));
	if ( sPageSize == 0 ) return;
	page->texture = reinterpret_cast < VEXOTexture* >( new int ( 0 ));
	page->width = sPageSize;
	page->height = sPageSize / 2 + 1;
	++sTextures;
}

//----------------------------------------------------------------//
void DisposeTexture ( spAtlasSheet* page ) {
	delete reinterpret_cast < int* >( page->texture );
	--sTextures;
}

//----------------------------------------------------------------//
bool HasPage ( const spTextureAtlas* atlas, const spAtlasSheet* page ) {
	for ( const spAtlasSheet* candidate = atlas->pages; candidate; candidate = candidate->next ) {
		if ( candidate == page ) return true;
	}
	return false;
}

//----------------------------------------------------------------//
void CheckAttachments ( spTextureAtlas* atlas ) {

	spAttachmentFactory* factory = spNewAtlasAttachmentFactory ( atlas );
	for ( const spAtlasFrame* region = atlas->regions; region; region = region->next ) {
		FUZZ_CHECK ( HasPage ( atlas, region->page ));
		FUZZ_CHECK ( spFindRegion ( atlas, region->name ) != nullptr );

		spAttachmentBase* attachment = spNewAttachment ( factory, nullptr, SP_ATTACHMENT_REGION, region->name );
		FUZZ_CHECK ( attachment && ( attachment->type == SP_ATTACHMENT_REGION ));
		spRegionQuad* quad = reinterpret_cast < spRegionQuad* >( attachment );
		quad->width = 32.0f;
		quad->height = 16.0f;
		spUpdateOffset ( quad );
		for ( int i = 0; i < 8; ++i ) {
			FUZZ_CHECK ( std::isfinite ( quad->cornerOffsets [ i ]));
			FUZZ_CHECK ( std::isfinite ( quad->cornerUVs [ i ]));
		}
		spDisposeAttachment ( attachment );
	}
	FUZZ_CHECK ( !spNewAttachment ( factory, nullptr, SP_ATTACHMENT_REGION_SEQUENCE, "any" ) && factory->errorMessage );
	spDisposeFactory ( factory );
}

} // namespace

//----------------------------------------------------------------//
extern "C" int LLVMFuzzerInitialize ( int*, char*** ) {

	// A context, so that refused page names are logged as they would be.
	VXHContextCreate ();
	CreateTextureHook = CreateTexture;
	DisposeTextureHook = DisposeTexture;
	return 0;
}

//----------------------------------------------------------------//
extern "C" int LLVMFuzzerTestOneInput ( const uint8_t* data, size_t size ) {

	if ( size < 1 ) return 0;
	sPageSize = data [ 0 ];

	// Exactly the text's bytes, so a read past its end is reported.
	size_t length = size - 1;
	std::unique_ptr < char [] > text ( new char [ length ? length : 1 ]);
	memcpy ( text.get (), data + 1, length );

	spTextureAtlas* atlas = spReadAtlas ( text.get (), ( int )length, "fuzz" );
	if ( atlas ) {
		CheckAttachments ( atlas );
		spDisposeAtlas ( atlas );
	}
	FUZZ_CHECK ( sTextures == 0 );
	return 0;
}
