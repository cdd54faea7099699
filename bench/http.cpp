// HTTP bodies against a loopback server, taken in frames 16.7 ms apart as
// the simulation update takes them. For each task class:
// BM_EndlessBody asks for a chunked body that never ends, with a 5 s
// time-out, into memory, and BM_EndlessBodyToFile into a file stream:
// "callback_s" is when the callback came; BM_FileBody streams 1 GiB into a
// file stream; BM_MemoryBody keeps a 256 MB body in memory. "peak_mb" is the
// process's resident high-water mark over the request (reset before it, but
// memory the allocator kept from an earlier case counts: run one case per
// process, e.g. --benchmark_filter='BM_FileBody/0'), "longest_frame_ms" the
// longest a frame's deliveries took, callback included.
#include "core/VEXOGlobals.h"
#include "core/VEXOLuaRuntime.h"
#include "core/VXHCore.h"
#include "http/VXHHttp.h"
#include "sim/VEXOFrameDeliveryList.h"
#include "util/VXHUtil.h"
#include "support/LoopbackServer.h"
#include "support/PeakResident.h"

#include "BenchLua.h"

#include <benchmark/benchmark.h>

#include <lauxlib.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

typedef std::chrono::steady_clock Clock;

const std::chrono::microseconds FRAME ( 16667 );
// No request of these runs longer.
const double GIVE_UP_SECONDS = 40.0;

//----------------------------------------------------------------//
// The request's set-up is Lua text that leaves a task in "task"; the
// frames run until its callback sets "done".
void RunRequest ( benchmark::State& benchState, const char* taskClass, const std::string& setUp ) {

	LoopbackServer server;
	int context = VXHContextCreate ();
	VXHUtilContextInit ();
	VXHHttpContextInit ();
	VXHHttpPlatformContextInit ();
	lua_State* L = VXHContextGetLuaState ();
	VEXOFrameDeliveryList* deliveries = GetGlobal < VEXOFrameDeliveryList >();

	lua_pushstring ( L, server.Url ( "" ).c_str ());
	lua_setglobal ( L, "BASE" );
	lua_getglobal ( L, taskClass );
	lua_setglobal ( L, "Task" );

	double callback = 0.0;
	double longest = 0.0;
	double peak = 0.0;
	for ( auto _ : benchState ) {
		RunLua ( L, "done = nil; code = nil; task = Task.new ()\n"
			"task:setCallback ( function ( self, answered ) code = answered; size = self:getSize (); done = 1 end )\n" + setUp );
		ResetPeakResident ();
		Clock::time_point start = Clock::now ();
		Clock::time_point frame = start;
		while ( NumberOf ( L, "done" ) == 0 && ( Clock::now () - start ) < std::chrono::duration < double >( GIVE_UP_SECONDS )) {
			frame += FRAME;
			std::this_thread::sleep_until ( frame );
			Clock::time_point begin = Clock::now ();
			deliveries->Deliver ();
			double took = std::chrono::duration < double >( Clock::now () - begin ).count ();
			if ( took > longest ) longest = took;
		}
		callback = std::chrono::duration < double >( Clock::now () - start ).count ();
		peak = PeakResidentMb ();
		benchState.SetIterationTime ( callback );
		RunLua ( L, "task = nil; collectgarbage ( 'collect' )" );
	}
	benchState.counters [ "callback_s" ] = callback;
	benchState.counters [ "code" ] = NumberOf ( L, "code" );
	benchState.counters [ "body_mb" ] = NumberOf ( L, "size" ) / ( 1024.0 * 1024.0 );
	benchState.counters [ "peak_mb" ] = peak;
	benchState.counters [ "longest_frame_ms" ] = longest * 1000.0;
	VXHContextDelete ( context );
}

//----------------------------------------------------------------//
const char* const CLASSES [] = { "VEXOHttpTaskNSURL", "VEXOHttpTaskCurl" };

//----------------------------------------------------------------//
void BM_EndlessBody ( benchmark::State& benchState ) {
	RunRequest ( benchState, CLASSES [ benchState.range ( 0 )], "task:setTimeout ( 5 ); task:httpGet ( BASE .. '/endless' )" );
}
BENCHMARK ( BM_EndlessBody )->DenseRange ( 0, 1 )->Iterations ( 1 )->UseManualTime ()->Unit ( benchmark::kMillisecond );

//----------------------------------------------------------------//
// The request's set-up with the body going into a new file stream.
std::string IntoFile ( const std::string& path, const std::string& request ) {
	return "file = VEXOFileStream.new (); file:open ( '" + path + "', VEXOFileStream.READ_WRITE_NEW )\ntask:setStream ( file ); " + request;
}

//----------------------------------------------------------------//
void BM_EndlessBodyToFile ( benchmark::State& benchState ) {

	std::string path = "/tmp/vexo_bench_http_" + std::to_string ( getpid ()) + ".bin";
	RunRequest ( benchState, CLASSES [ benchState.range ( 0 )], IntoFile ( path, "task:setTimeout ( 5 ); task:httpGet ( BASE .. '/endless' )" ));
	remove ( path.c_str ());
}
BENCHMARK ( BM_EndlessBodyToFile )->DenseRange ( 0, 1 )->Iterations ( 1 )->UseManualTime ()->Unit ( benchmark::kMillisecond );

//----------------------------------------------------------------//
void BM_FileBody ( benchmark::State& benchState ) {

	std::string path = "/tmp/vexo_bench_http_" + std::to_string ( getpid ()) + ".bin";
	RunRequest ( benchState, CLASSES [ benchState.range ( 0 )], IntoFile ( path, "task:setTimeout ( 60 ); task:httpGet ( BASE .. '/bytes/1073741824' )" ));
	remove ( path.c_str ());
}
BENCHMARK ( BM_FileBody )->DenseRange ( 0, 1 )->Iterations ( 1 )->UseManualTime ()->Unit ( benchmark::kMillisecond );

//----------------------------------------------------------------//
void BM_MemoryBody ( benchmark::State& benchState ) {
	RunRequest ( benchState, CLASSES [ benchState.range ( 0 )], "task:setTimeout ( 60 ); task:httpGet ( BASE .. '/bytes/268435456' )" );
}
BENCHMARK ( BM_MemoryBody )->DenseRange ( 0, 1 )->Iterations ( 3 )->UseManualTime ()->Unit ( benchmark::kMillisecond );

} // namespace
