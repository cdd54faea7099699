// Writing into a memory stream against a plain memcpy: 16, 64 and 256 MB
// written in pieces of 16 KB and of 1 KB, each into a fresh stream, and
// 256 MB copied with memcpy into a fresh block, which runs first. A
// stream's cost is linear when doubling its size at most about doubles its
// time; counters: MB/s, and the time against the memcpy of the same run
// ("x_memcpy", scaled to the stream's size for the smaller ones).
#include "foundation/TQMemStream.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

typedef std::chrono::steady_clock Clock;

const size_t MEGABYTE = 1 << 20;
const size_t LARGEST = 256 * MEGABYTE;

// Seconds per byte of the memcpy, for the streams' ratio.
double sMemcpySecondsPerByte = 0.0;

//----------------------------------------------------------------//
// The source bytes, made once and shared by every run.
const std::vector < char >& Source () {
	static std::vector < char > source ( LARGEST, 'v' );
	return source;
}

//----------------------------------------------------------------//
// Copies into a block allocated in each iteration, so its pages are new
// to the process as a stream's chunks are.
void BM_Memcpy ( benchmark::State& state ) {

	const std::vector < char >& source = Source ();
	double seconds = 0.0;
	for ( auto _ : state ) {
		Clock::time_point start = Clock::now ();
		char* block = static_cast < char* >( malloc ( LARGEST ));
		memcpy ( block, source.data (), LARGEST );
		benchmark::DoNotOptimize ( block );
		benchmark::ClobberMemory ();
		free ( block );
		seconds += std::chrono::duration < double >( Clock::now () - start ).count ();
	}
	sMemcpySecondsPerByte = seconds / (( double )state.iterations () * LARGEST );
	state.counters [ "MB/s" ] = benchmark::Counter (( double )LARGEST / MEGABYTE, benchmark::Counter::kIsIterationInvariantRate );
}

//----------------------------------------------------------------//
// Arguments: the megabytes written, then the piece in bytes.
void BM_MemStreamWrite ( benchmark::State& state ) {

	const size_t total = ( size_t )state.range ( 0 ) * MEGABYTE;
	const uint32_t piece = ( uint32_t )state.range ( 1 );
	const char* bytes = Source ().data ();
	double seconds = 0.0;
	for ( auto _ : state ) {
		Clock::time_point start = Clock::now ();
		{
			TQMemStream stream;
			for ( size_t written = 0; written < total; written += piece ) {
				stream.WriteBytes ( bytes + written, piece );
			}
			benchmark::DoNotOptimize ( stream.GetLength ());
		}
		seconds += std::chrono::duration < double >( Clock::now () - start ).count ();
	}
	double perIteration = seconds / ( double )state.iterations ();
	state.counters [ "MB/s" ] = benchmark::Counter (( double )total / MEGABYTE, benchmark::Counter::kIsIterationInvariantRate );
	state.counters [ "x_memcpy" ] = sMemcpySecondsPerByte > 0.0 ? perIteration / ( sMemcpySecondsPerByte * total ) : 0.0;
}

} // namespace

BENCHMARK ( BM_Memcpy )->Unit ( benchmark::kMillisecond );
BENCHMARK ( BM_MemStreamWrite )->ArgsProduct ({{ 16, 64, 256 }, { 16384, 1024 }})->Unit ( benchmark::kMillisecond );
