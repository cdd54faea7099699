// Styled text layout, run by hand; times print in microseconds. A text of
// 10,000 characters laid out again on its spans as they stand, and a
// 2,000-character marked-up page scanned and laid out after each new string,
// in a font made in memory (glyphs are looked up, never rendered).
#include "core/VEXOLogMgr.h"
#include "core/VXHCore.h"
#include "gfx/TextTestFont.h"
#include "gfx/VXHGfx.h"
#include "gfx/text/VEXOFont.h"
#include "gfx/text/VEXOTextLayout.h"
#include "gfx/text/VEXOTextStyle.h"
#include "scene/VXHScene.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

//----------------------------------------------------------------//
// Words of 2 to 9 letters, a line feed about every 80 characters, and every
// few words a style or colour tag when marked up.
std::string MakeText ( size_t length, bool markup ) {

	std::string text;
	uint32_t seed = 12345;
	size_t lineLength = 0;
	uint32_t words = 0;
	while ( text.size () < length ) {
		seed = seed * 1103515245u + 12345u;
		uint32_t letters = 2 + ( seed >> 16 ) % 8;
		bool tagged = markup && ( ++words % 5 == 0 );
		if ( tagged ) text += ( words % 10 == 0 ) ? "<c:f80>" : "<bold>";
		for ( uint32_t i = 0; i < letters; ++i ) {
			text += ( char )( 'a' + ( seed >> ( i * 3 )) % 26 );
		}
		if ( tagged ) text += "</>";
		lineLength += letters + 1;
		if ( lineLength > 80 ) {
			text += '\n';
			lineLength = 0;
		}
		else {
			text += ' ';
		}
	}
	text.resize ( length );
	return text;
}

//----------------------------------------------------------------//
struct TextBench {

	VEXOFont*		mFont;
	VEXOTextLayout*	mLayout;

	TextBench () {
		static bool ready = [] {
			VXHContextCreate ();
			GetGlobal < VEXOLogMgr >()->SetLogLevel ( VEXOLogMgr::LOG_ERROR );
			VXHSceneContextInit ();
			return true;
		}();
		( void )ready;

		this->mFont = new VEXOFont ();
		this->mFont->Retain ();
		TextTestFont::Fill ( this->mFont->AffirmGlyphSet ( 10.0f ));
		this->mLayout = new VEXOTextLayout ();
		this->mLayout->Retain ();
		for ( const char* name : { "", "bold" }) {
			VEXOTextStyle* style = new VEXOTextStyle ();
			style->SetFont ( this->mFont );
			style->SetSize ( 10.0f );
			this->mLayout->SetStyle ( name, style );
		}
	}

	~TextBench () {
		this->mLayout->Release ();
		this->mFont->Release ();
	}
};

//----------------------------------------------------------------//
void BM_Layout10000Characters ( benchmark::State& state ) {

	TextBench bench;
	std::string text = MakeText ( 10000, false );
	bench.mLayout->SetText ( text.c_str ());
	// Room for every line: one page.
	bench.mLayout->SetFrame ( 0.0f, 0.0f, 600.0f, 1.0e6f );
	bench.mLayout->Layout ();
	for ( auto _ : state ) {
		bench.mLayout->Invalidate ();
		bench.mLayout->Layout ();
		benchmark::DoNotOptimize ( bench.mLayout->GetSpriteCount ());
	}
	state.counters [ "sprites" ] = bench.mLayout->GetSpriteCount ();
	state.counters [ "lines" ] = bench.mLayout->GetLineCount ();
}
BENCHMARK ( BM_Layout10000Characters )->Unit ( benchmark::kMicrosecond );

//----------------------------------------------------------------//
void BM_ScanAndLayoutMarkedUpPage ( benchmark::State& state ) {

	TextBench bench;
	std::string text = MakeText ( 2000, true );
	bench.mLayout->SetFrame ( 0.0f, 0.0f, 600.0f, 1.0e6f );
	for ( auto _ : state ) {
		bench.mLayout->SetText ( text.c_str ());
		bench.mLayout->Layout ();
		benchmark::DoNotOptimize ( bench.mLayout->GetSpriteCount ());
	}
	state.counters [ "sprites" ] = bench.mLayout->GetSpriteCount ();
}
BENCHMARK ( BM_ScanAndLayoutMarkedUpPage )->Unit ( benchmark::kMicrosecond );

} // namespace
