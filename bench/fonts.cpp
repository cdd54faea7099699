// Fonts: preloadGlyphs of 200 characters at three sizes, with FreeType
// rendering into a fresh dynamic cache (Debian's DejaVu Sans when installed,
// else the tests' tiny font); and placing 5,000 glyphs of mixed sizes in a
// fresh cache. Run by hand; times print in ms.
#include "core/VXHCore.h"
#include "foundation/TQFileSys.h"
#include "gfx/TrueTypeWriter.h"
#include "gfx/text/VEXOFont.h"
#include "gfx/text/VEXOFreeTypeFontReader.h"
#include "gfx/text/VEXOGlyphCache.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Measures glyph preloading from a font file and, separately, the packing of glyph rectangles into
// a cache. PreloadGlyphs builds a new font, reader and cache in every iteration, so no glyph is
// left over from the one before. PlaceGlyphs needs no font file, as it makes up the glyph sizes
// before timing starts.
const char* const SYSTEM_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const float SIZES [] = { 12.0f, 24.0f, 48.0f };
const uint32_t CHARACTERS = 200;
const uint32_t PLACED_GLYPHS = 5000;

//----------------------------------------------------------------//
std::string FontPath () {

	if ( TQFileSys::CheckFileExists ( SYSTEM_FONT )) return SYSTEM_FONT;
	// Static, so the tiny font is written once per process and later calls reuse its path.
	static std::string path;
	if ( path.empty ()) {
		path = TQFileSys::GetAbsoluteFilePath ( "bench_fonts_tiny.ttf" ).c_str ();
		std::vector < uint8_t > bytes = TrueTypeWriter::Build ();
		FILE* file = fopen ( path.c_str (), "wb" );
		if ( file ) {
			fwrite ( bytes.data (), 1, bytes.size (), file );
			fclose ( file );
		}
	}
	return path;
}

//----------------------------------------------------------------//
void PreloadGlyphs ( benchmark::State& state ) {

	// The library may call this function several times while choosing an iteration count; the
	// static keeps it to one context.
	static int context = VXHContextCreate ();
	( void )context;
	std::string path = FontPath ();

	for ( auto _ : state ) {
		VEXOFont* font = new VEXOFont ();
		font->Retain ();
		font->SetCache ( new VEXOGlyphCache ());
		font->SetReader ( new VEXOFreeTypeFontReader ());
		font->SetFilename ( path.c_str ());
		for ( float size : SIZES ) {
			// Codes 33 to 232 at three sizes make 600 requests before the single ProcessGlyphs
			// call.
			for ( uint32_t code = 33; code < 33 + CHARACTERS; ++code ) {
				font->AffirmGlyph ( size, code );
			}
		}
		font->ProcessGlyphs ();
		benchmark::DoNotOptimize ( font->GetGlyphSet ( 12.0f ));
		font->Release ();
	}
	state.SetLabel ( path == SYSTEM_FONT ? "DejaVu Sans" : "tiny font" );
}

//----------------------------------------------------------------//
void PlaceGlyphs ( benchmark::State& state ) {

	static int context = VXHContextCreate ();
	( void )context;

	std::vector < VEXOGlyph > glyphs ( PLACED_GLYPHS );
	uint32_t seed = 1;
	for ( VEXOGlyph& glyph : glyphs ) {
		// The fixed seed repeats the same sizes in every run, widths 4 to 31 and heights 8 to 39.
		// The first step gives 1103527590, hence a glyph 14 wide and 38 high.
		seed = seed * 1103515245u + 12345u;
		glyph.mWidth = ( float )( 4 + ( seed >> 16 ) % 28 );
		glyph.mHeight = ( float )( 8 + ( seed >> 8 ) % 32 );
	}

	VEXOFont font;
	for ( auto _ : state ) {
		VEXOGlyphCache* cache = new VEXOGlyphCache ();
		cache->Retain ();
		for ( VEXOGlyph& glyph : glyphs ) {
			cache->PlaceGlyph ( font, glyph );
		}
		benchmark::DoNotOptimize ( cache->GetPageCount ());
		// Drops the reference taken above, so caches do not pile up across iterations.
		cache->Release ();
	}
}

} // namespace

BENCHMARK ( PreloadGlyphs )->Unit ( benchmark::kMillisecond );
BENCHMARK ( PlaceGlyphs )->Unit ( benchmark::kMillisecond );
