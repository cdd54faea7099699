// Math and colour hot paths: frustum culling, affine composition and
// inversion, and whole-image colour conversion between every format pair.
#include "foundation/TQColor.h"
#include "foundation/TQFrustum.h"
#include "foundation/TQMetaAffine3D.h"
#include "foundation/TQMetaMatrix4x4.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// Times each operation by calling it repeatedly on inputs built before the timed loop, so set-up
// stays out of the measurement. Inputs come from fixed constants and a fixed seed, which makes
// runs comparable. Results go through the library's optimisation barriers, as nothing else reads
// them. Item counts turn times into rates per box, matrix or pixel.
const uint32_t BOX_COUNT = 100000;
const uint32_t IMAGE_SIZE = 1024;

//----------------------------------------------------------------//
// A 90 degree perspective looking down -z from near 1 to far 100.
TQFrustum MakePerspectiveFrustum () {
	TQMetaMatrix4x4 < float > projection;
	for ( float& element : projection.m ) {
		element = 0.0f;
	}
	projection.m [ 0 ] = 1.0f;
	projection.m [ 5 ] = 1.0f;
	// With m [ 11 ] = -1, w is -z. A point at z = -1 gives ( 101 - 200 ) / 99 = -1 over w = 1, and
	// z = -100 gives 100 over w = 100, so depth runs from -1 to 1.
	projection.m [ 10 ] = -101.0f / 99.0f;
	projection.m [ 11 ] = -1.0f;
	projection.m [ 14 ] = -200.0f / 99.0f;

	TQMetaMatrix4x4 < float > inverse;
	inverse.Inverse ( projection );
	TQFrustum frustum;
	frustum.Init ( inverse );
	return frustum;
}

//----------------------------------------------------------------//
// Boxes scattered over a cube around the view, about a third of them visible.
std::vector < TQBox > MakeBoxes () {
	std::vector < TQBox > boxes ( BOX_COUNT );
	uint32_t seed = 12345;
	auto next = [ &seed ] () {
		// Unsigned arithmetic wraps modulo 2^32, which the generator relies on.
		seed = ( seed * 1664525u ) + 1013904223u;
		// Dropping the low 8 bits leaves 24, which a float holds exactly, so the result is at
		// least 0 and stays below 1.
		return ( float )( seed >> 8 ) / ( float )( 1 << 24 );
	};
	for ( TQBox& box : boxes ) {
		float x = ( next () * 200.0f ) - 100.0f;
		float y = ( next () * 200.0f ) - 100.0f;
		float z = -next () * 110.0f;
		// The y extents go in as y + 1 before y, making a unit cube.
		box.Init ( x, y + 1.0f, x + 1.0f, y, z, z + 1.0f );
	}
	return boxes;
}

//----------------------------------------------------------------//
void BM_FrustumCull ( benchmark::State& state ) {
	TQFrustum frustum = MakePerspectiveFrustum ();
	std::vector < TQBox > boxes = MakeBoxes ();
	for ( auto _ : state ) {
		uint32_t visible = 0;
		for ( const TQBox& box : boxes ) {
			visible += frustum.Cull ( box ) ? 0 : 1;
		}
		benchmark::DoNotOptimize ( visible );
	}
	state.SetItemsProcessed ( state.iterations () * BOX_COUNT );
}
BENCHMARK ( BM_FrustumCull );

//----------------------------------------------------------------//
void BM_AffineMultiply ( benchmark::State& state ) {
	TQMetaAffine3D < float > a, b, result;
	a.ScRoTr ( 2.0f, 1.0f, 1.0f, 0.1f, 0.2f, 0.3f, 4.0f, 5.0f, 6.0f );
	b.ScRoTr ( 1.0f, 3.0f, 1.0f, 0.4f, 0.5f, 0.6f, -1.0f, 0.0f, 2.0f );
	for ( auto _ : state ) {
		// Makes the compiler assume a may have changed, so the product can't be computed once and
		// moved out of the loop.
		benchmark::DoNotOptimize ( a );
		result.Multiply ( a, b );
		benchmark::DoNotOptimize ( result );
	}
	state.SetItemsProcessed ( state.iterations ());
}
BENCHMARK ( BM_AffineMultiply );

//----------------------------------------------------------------//
void BM_AffineInverse ( benchmark::State& state ) {
	TQMetaAffine3D < float > mtx, inverse;
	mtx.ScRoTr ( 2.0f, 1.0f, 0.5f, 0.1f, 0.2f, 0.3f, 4.0f, 5.0f, 6.0f );
	for ( auto _ : state ) {
		benchmark::DoNotOptimize ( mtx );
		bool inverted = inverse.Inverse ( mtx );
		benchmark::DoNotOptimize ( inverted );
		benchmark::DoNotOptimize ( inverse );
	}
	state.SetItemsProcessed ( state.iterations ());
}
BENCHMARK ( BM_AffineInverse );

//----------------------------------------------------------------//
// One 1024 x 1024 image from format range(0) to format range(1).
void BM_ColorConvert ( benchmark::State& state ) {
	uint32_t srcFmt = ( uint32_t )state.range ( 0 );
	uint32_t destFmt = ( uint32_t )state.range ( 1 );
	const uint32_t pixelCount = IMAGE_SIZE * IMAGE_SIZE;

	// Four bytes per pixel is the size of RGBA_8888; the buffers keep that size for every pair.
	std::vector < uint8_t > source ( pixelCount * 4 );
	for ( size_t i = 0; i < source.size (); ++i ) {
		// 37 is odd, so the bytes run through all 256 values before repeating: 0, 37, 74 and, at i
		// = 7, 259 - 256 = 3.
		source [ i ] = ( uint8_t )( i * 37 );
	}
	std::vector < uint8_t > dest ( pixelCount * 4 );

	for ( auto _ : state ) {
		TQColor::Convert ( dest.data (), destFmt, source.data (), srcFmt, pixelCount );
		benchmark::ClobberMemory ();
	}
	state.SetItemsProcessed ( state.iterations () * pixelCount );
}
BENCHMARK ( BM_ColorConvert )->ArgsProduct ({
	// Both ends are included and the step is 1, so pairs with equal source and destination formats
	// run too.
	benchmark::CreateDenseRange ( TQColor::COLOR_FMT_A_8, TQColor::COLOR_FMT_RGBA_8888, 1 ),
	benchmark::CreateDenseRange ( TQColor::COLOR_FMT_A_8, TQColor::COLOR_FMT_RGBA_8888, 1 ),
});

} // namespace
