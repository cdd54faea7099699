// Background loads seen from the main thread, and what idle task threads
// cost. BM_PublishLoads starts 1,000 loads of a small file on one task thread
// and publishes them over frames 1 ms apart, as the simulation update does;
// the time counted is the main thread's only (starting the loads and every
// publication, callbacks included): "main_ms_per_frame" is its share per
// frame. BM_IdleTaskThreads starts 0 to 4 task threads, lets them go idle and
// measures the process's processor time over 200 ms: "cpu_ms_per_s"
// (0 threads is the process's own baseline).
#include "core/VEXOLuaRuntime.h"
#include "core/VXHCore.h"
#include "util/VEXOMainThreadTaskSubscriber.h"
#include "util/VXHUtil.h"

#include "BenchLua.h"

#include <benchmark/benchmark.h>

#include <lauxlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

const int LOADS = 1000;

typedef std::chrono::steady_clock Clock;

//----------------------------------------------------------------//
double CpuSeconds () {

	rusage usage;
	getrusage ( RUSAGE_SELF, &usage );
	return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + ( usage.ru_utime.tv_usec + usage.ru_stime.tv_usec ) * 1e-6;
}

//----------------------------------------------------------------//
void BM_PublishLoads ( benchmark::State& benchState ) {

	std::string path = "/tmp/vexo_bench_load_" + std::to_string ( getpid ()) + ".bin";
	FILE* file = fopen ( path.c_str (), "wb" );
	fputs ( "a small level file of a few dozen bytes, loaded many times", file );
	fclose ( file );

	int context = VXHContextCreate ();
	VXHUtilContextInit ();
	lua_State* L = VXHContextGetLuaState ();
	VEXOMainThreadTaskSubscriber* subscriber = GetGlobal < VEXOMainThreadTaskSubscriber >();
	RunLua ( L, "thread = VEXOTaskThread.new (); buffers = {}; for i = 1, " + std::to_string ( LOADS ) + " do buffers [ i ] = VEXODataBuffer.new () end" );
	std::string start = "done = 0; for i = 1, #buffers do buffers [ i ]:loadAsync ( '" + path + "', thread, function () done = done + 1 end ) end";

	double frames = 0;
	double mainSeconds = 0;
	for ( auto _ : benchState ) {
		Clock::time_point begin = Clock::now ();
		RunLua ( L, start );
		double busy = std::chrono::duration < double >( Clock::now () - begin ).count ();

		while ( NumberOf ( L, "done" ) < LOADS ) {
			std::this_thread::sleep_for ( std::chrono::milliseconds ( 1 ));
			begin = Clock::now ();
			subscriber->Publish ();
			busy += std::chrono::duration < double >( Clock::now () - begin ).count ();
			frames++;
		}
		benchState.SetIterationTime ( busy );
		mainSeconds += busy;
	}
	benchState.counters [ "frames" ] = benchmark::Counter ( frames, benchmark::Counter::kAvgIterations );
	benchState.counters [ "main_ms_per_frame" ] = frames ? mainSeconds * 1000.0 / frames : 0.0;

	VXHContextDelete ( context );
	remove ( path.c_str ());
}
BENCHMARK ( BM_PublishLoads )->UseManualTime ()->Unit ( benchmark::kMillisecond );

//----------------------------------------------------------------//
void BM_IdleTaskThreads ( benchmark::State& benchState ) {

	int threads = ( int )benchState.range ( 0 );
	int context = VXHContextCreate ();
	VXHUtilContextInit ();
	lua_State* L = VXHContextGetLuaState ();
	VEXOMainThreadTaskSubscriber* subscriber = GetGlobal < VEXOMainThreadTaskSubscriber >();

	// One load each starts the workers; then they have nothing left to do.
	RunLua ( L, "threads = {}; done = 0; for i = 1, " + std::to_string ( threads ) + " do threads [ i ] = VEXOTaskThread.new ();"
		" VEXODataBuffer.new ():loadAsync ( 'missing', threads [ i ], function () done = done + 1 end ) end" );
	while ( NumberOf ( L, "done" ) < threads ) {
		std::this_thread::sleep_for ( std::chrono::milliseconds ( 1 ));
		subscriber->Publish ();
	}

	double cpu = 0;
	double wall = 0;
	for ( auto _ : benchState ) {
		double cpuStart = CpuSeconds ();
		Clock::time_point begin = Clock::now ();
		std::this_thread::sleep_for ( std::chrono::milliseconds ( 200 ));
		wall += std::chrono::duration < double >( Clock::now () - begin ).count ();
		cpu += CpuSeconds () - cpuStart;
	}
	benchState.counters [ "cpu_ms_per_s" ] = wall ? cpu * 1000.0 / wall : 0.0;

	VXHContextDelete ( context );
}
BENCHMARK ( BM_IdleTaskThreads )->DenseRange ( 0, 4 )->Iterations ( 3 )->Unit ( benchmark::kMillisecond );

} // namespace
