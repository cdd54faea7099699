// Texture uploads on a headless OpenGL ES context: a 1024 x 1024 RGBA image
// made into a texture alone and with its mip chain (the chain's reduction on
// the CPU included). Run by hand; times print in ms.
#include "core/VEXOLogMgr.h"
#include "core/VXHCore.h"
#include "gfx/VXHGfx.h"
#include "gfx/device/VEXOGfxDevice.h"
#include "gfx/device/VEXOTexture.h"
#include "gfx/image/VEXOImage.h"
#include "scene/VXHScene.h"
#include "support/TQGLTestContext.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

const uint32_t IMAGE_SIZE = 1024;

//----------------------------------------------------------------//
// One context for the run; the memory lines of every upload stay quiet.
bool Setup () {
	static TQGLTestContext* gl = new TQGLTestContext ();
	static bool ready = [] {
		if ( !gl->IsCurrent ()) return false;
		VXHContextCreate ();
		GetGlobal < VEXOLogMgr >()->SetLogLevel ( VEXOLogMgr::LOG_ERROR );
		VXHSceneContextInit ();
		VXHGfxDetectContext ();
		return true;
	}();
	return ready;
}

//----------------------------------------------------------------//
const VEXOImage& TestImage () {
	static VEXOImage* image = [] {
		VEXOImage* source = new VEXOImage ();
		source->Init ( IMAGE_SIZE, IMAGE_SIZE, TQColor::COLOR_FMT_RGBA_8888, TQColor::PIXEL_FMT_TRUECOLOR );
		for ( uint32_t y = 0; y < IMAGE_SIZE; ++y ) {
			for ( uint32_t x = 0; x < IMAGE_SIZE; ++x ) {
				source->SetColor ( x, y, TQColor::PackRGBA (( int )( x & 0xFF ), ( int )( y & 0xFF ), ( int )(( x ^ y ) & 0xFF ), 255 ));
			}
		}
		return source;
	}();
	return *image;
}

//----------------------------------------------------------------//
void Upload ( benchmark::State& state ) {

	if ( !Setup ()) {
		state.SkipWithError ( "no headless OpenGL ES context" );
		return;
	}
	const VEXOImage& image = TestImage ();
	bool mipmaps = state.range ( 0 ) != 0;
	for ( auto _ : state ) {
		VEXOTexture texture;
		texture.SetFilter ( mipmaps ? TQGL_LINEAR_MIPMAP_LINEAR : TQGL_LINEAR, TQGL_LINEAR );
		texture.Init ( image, "bench" );
		bool bound = texture.Bind ();
		benchmark::DoNotOptimize ( bound );
		texture.Clear ();
		GetGlobal < VEXOGfxDevice >()->ProcessDeleters ();
	}
	state.SetLabel ( mipmaps ? "with mip chain" : "level 0 only" );
	state.SetBytesProcessed (( int64_t )state.iterations () * IMAGE_SIZE * IMAGE_SIZE * 4 );
}

} // namespace

BENCHMARK ( Upload )->Arg ( 0 )->Arg ( 1 )->Unit ( benchmark::kMillisecond );
