// Image decoding: a 2048 x 2048 RGBA PNG loaded as it is, premultiplied,
// quantized to RGBA_4444, and both; and the CPU half of a texture upload's
// mip chain, 1024 x 1024 halved down to 1 x 1. Run by hand; times print in ms.
#include "core/VXHCore.h"
#include "foundation/TQByteStream.h"
#include "gfx/ImageFileWriter.h"
#include "gfx/image/VEXOImage.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

const uint32_t IMAGE_SIZE = 2048;

//----------------------------------------------------------------//
const std::vector < uint8_t >& TestPng () {
	// Encoded once, on the first call, and shared by the later cases; DecodePng calls this before
	// its loop, so encoding is not timed.
	static const std::vector < uint8_t > file = ImageFileWriter::GradientPng ( IMAGE_SIZE, IMAGE_SIZE );
	return file;
}

//----------------------------------------------------------------//
void DecodePng ( benchmark::State& state ) {

	// Static, so the first case makes the context and the other three reuse it.
	static int context = VXHContextCreate ();
	( void )context;

	const std::vector < uint8_t >& file = TestPng ();
	uint32_t transform = ( uint32_t )state.range ( 0 );
	VEXOImage image;
	for ( auto _ : state ) {
		// A new stream each pass, so every load reads from the first byte.
		TQByteStream stream;
		stream.SetBuffer ( file.data (), ( uint32_t )file.size ());
		bool loaded = image.Load ( stream, transform );
		benchmark::DoNotOptimize ( loaded );
	}
	state.SetLabel ( transform == 0 ? "as is" : transform == VEXOImage::PREMULTIPLY_ALPHA ? "premultiply"
		: transform == VEXOImage::QUANTIZE ? "quantize" : "quantize + premultiply" );
	// Counts decoded bytes at 4 a pixel, 16,777,216 a pass, not the PNG's size; the quantized
	// cases use the same figure, so rates compare.
	state.SetBytesProcessed (( int64_t )state.iterations () * IMAGE_SIZE * IMAGE_SIZE * 4 );
}

//----------------------------------------------------------------//
void MipChain ( benchmark::State& state ) {

	VEXOImage source;
	source.Init ( 1024, 1024, TQColor::COLOR_FMT_RGBA_8888, TQColor::PIXEL_FMT_TRUECOLOR );
	for ( uint32_t y = 0; y < 1024; ++y ) {
		for ( uint32_t x = 0; x < 1024; ++x ) {
			// The masks keep each channel in 0 to 255: x = 300, y = 5 gives 44, 5, 41.
			source.SetColor ( x, y, TQColor::PackRGBA (( int )( x & 0xFF ), ( int )( y & 0xFF ), ( int )(( x ^ y ) & 0xFF ), 255 ));
		}
	}
	VEXOImage image;
	for ( auto _ : state ) {
		// MipReduce shrinks the image in place, so each pass needs a full-size copy, and its cost
		// is timed too.
		image.Copy ( source );
		// Starts at 1 for the full size; ten halvings from 1024 to 1 make it 11.
		uint32_t levels = 1;
		while ( image.MipReduce ()) ++levels;
		benchmark::DoNotOptimize ( levels );
	}
}

} // namespace

BENCHMARK ( DecodePng )
	->Arg ( 0 )
	->Arg ( VEXOImage::PREMULTIPLY_ALPHA )
	->Arg ( VEXOImage::QUANTIZE )
	->Arg ( VEXOImage::QUANTIZE | VEXOImage::PREMULTIPLY_ALPHA )
	->Unit ( benchmark::kMillisecond );

BENCHMARK ( MipChain )->Unit ( benchmark::kMillisecond );
