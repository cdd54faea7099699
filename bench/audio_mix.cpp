// The mix through the output's pull entry: 32 stereo sounds in memory and 4
// streamed Ogg Vorbis sounds, 10 s of audio in 882-frame slices (20 ms at
// 44.1 kHz). Reports the CPU time per slice and the allocations the render
// thread makes once warmed up (the aim: none).
#include "audio/KWOBSound.h"
#include "audio/KWOBSystem.h"
#include "audio/SoundFileWriter.h"
#include <unistd.h>
#include "foundation/tq_vfs.h"
#include "platform/VEXOAudioOutputUnit.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace {

// Times the mixer by calling the output unit's Render directly and counts the heap allocations
// those calls make. The global operator new is replaced for the whole program, but it adds to
// sAllocations only while the calling thread's tCounting is set. BM_MixSlice raises that flag just
// around each timed Render, so set-up work and allocations on other threads stay out of the count.
thread_local bool tCounting = false;
std::atomic < long > sAllocations { 0 };

} // namespace

void* operator new ( size_t size ) {
	if ( tCounting ) sAllocations.fetch_add ( 1, std::memory_order_relaxed );
	// malloc may return null for zero bytes, which would look like running out of memory, so one
	// byte is requested instead.
	void* block = malloc ( size ? size : 1 );
	if ( !block ) throw std::bad_alloc ();
	return block;
}

// Blocks come from malloc above, so both forms must hand them to free.
void operator delete ( void* block ) noexcept { free ( block ); }
void operator delete ( void* block, size_t ) noexcept { free ( block ); }

namespace {

const uint32_t SLICE = 882;
const uint32_t SLICES = 500;	// 10 s

//----------------------------------------------------------------//
void BM_MixSlice ( benchmark::State& state ) {

	using namespace AudioTest;

	VEXOAudioOutputUnit::SetBackend ( VEXOAudioOutputUnit::BACKEND_NULL_SINK );
	KWOB::System* system = KWOB::System::initialize ( RATE, SLICE - 1, 0 );

	char folder [] = "/tmp/vexo-bench-XXXXXX";
	// mkdtemp replaces the X's in place, so folder has to be a writable array.
	if ( !mkdtemp ( folder )) {
		state.SkipWithError ( "no scratch folder" );
		return;
	}
	tq_vfs_init ();
	tq_chdir ( folder );
	// The run pulls 500 slices and one for warm-up: 501 * 882 = 441,882 frames, about 10.02 s at
	// 44.1 kHz, which 11 s of sound covers.
	std::string ogg = Ogg ( 2, RATE, 11 * RATE, Tone );
	FILE* file = fopen (( std::string ( folder ) + "/stream.ogg" ).c_str (), "wb" );
	fwrite ( ogg.data (), 1, ogg.size (), file );
	fclose ( file );

	KWOB::SoundInfo info;
	info.mChannels = 2;
	info.mTotalFrames = 11 * RATE;
	info.mSampleRate = RATE;
	info.mLength = 11.0;
	std::vector < float > samples (( size_t )info.mTotalFrames * 2 );
	for ( uint32_t k = 0; k < info.mTotalFrames; ++k ) {
		samples [ 2 * k ] = Tone ( k, 0 );
		samples [ 2 * k + 1 ] = Tone ( k, 1 );
	}

	std::vector < std::unique_ptr < KWOB::Sound >> sounds;
	for ( int i = 0; i < 32; ++i ) {
		sounds.emplace_back ( KWOB::Sound::createFromMemory ( info, samples.data (), false ));
		sounds.back ()->setVolume ( 0.03f );
	}
	for ( int i = 0; i < 4; ++i ) {
		sounds.emplace_back ( KWOB::Sound::create ( "stream.ogg", false ));
	}
	for ( auto& sound : sounds ) {
		sound->setPosition ( 0.0 );
		sound->play ();
	}
	// Warm-up: the streams fill, the render buffers reach their size.
	std::vector < int16_t > out ( SLICE * 2 );
	std::this_thread::sleep_for ( std::chrono::milliseconds ( 300 ));
	VEXOAudioOutputUnit& unit = system->getOutputUnit ();
	unit.Render ( SLICE, out.data ());

	sAllocations = 0;
	for ( auto _ : state ) {
		tCounting = true;
		unit.Render ( SLICE, out.data ());
		tCounting = false;
		benchmark::DoNotOptimize ( out.data ());
	}
	// A total over all the slices, not a figure per slice.
	state.counters [ "allocations" ] = ( double )sAllocations.load ();
	state.counters [ "audio_s" ] = ( double )state.iterations () * SLICE / RATE;

	// The sounds go before the file system they stream from, and the file before its folder, since
	// rmdir removes only empty folders.
	sounds.clear ();
	tq_vfs_cleanup ();
	remove (( std::string ( folder ) + "/stream.ogg" ).c_str ());
	rmdir ( folder );
}

} // namespace

BENCHMARK ( BM_MixSlice )->Iterations ( SLICES )->Unit ( benchmark::kMicrosecond );
