// Image decoding: a 2048 x 2048 RGBA PNG loaded as it is, premultiplied,
// quantized to RGBA_4444, and both. Run by hand; times print in ms.
#include "core/VXHCore.h"
#include "foundation/TQByteStream.h"
#include "gfx/ImageFileWriter.h"
#include "gfx/VEXOImage.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

const uint32_t IMAGE_SIZE = 2048;

//----------------------------------------------------------------//
const std::vector < uint8_t >& TestPng () {
	static const std::vector < uint8_t > file = ImageFileWriter::GradientPng ( IMAGE_SIZE, IMAGE_SIZE );
	return file;
}

//----------------------------------------------------------------//
void DecodePng ( benchmark::State& state ) {

	static int context = VXHContextCreate ();
	( void )context;

	const std::vector < uint8_t >& file = TestPng ();
	uint32_t transform = ( uint32_t )state.range ( 0 );
	VEXOImage image;
	for ( auto _ : state ) {
		TQByteStream stream;
		stream.SetBuffer ( file.data (), ( uint32_t )file.size ());
		bool loaded = image.Load ( stream, transform );
		benchmark::DoNotOptimize ( loaded );
	}
	state.SetLabel ( transform == 0 ? "as is" : transform == VEXOImage::PREMULTIPLY_ALPHA ? "premultiply"
		: transform == VEXOImage::QUANTIZE ? "quantize" : "quantize + premultiply" );
	state.SetBytesProcessed (( int64_t )state.iterations () * IMAGE_SIZE * IMAGE_SIZE * 4 );
}

} // namespace

BENCHMARK ( DecodePng )
	->Arg ( 0 )
	->Arg ( VEXOImage::PREMULTIPLY_ALPHA )
	->Arg ( VEXOImage::QUANTIZE )
	->Arg ( VEXOImage::QUANTIZE | VEXOImage::PREMULTIPLY_ALPHA )
	->Unit ( benchmark::kMillisecond );
