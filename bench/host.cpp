// What the host costs. BM_HostFrame launches a game headless at 640x960
// pixels (320x480 points at scale 2) whose default frame buffer has an empty
// render table, and fires 1,000 frames by hand through the run loop and the
// display link, as a display refresh would: "frame_mean_ms" and
// "frame_p99_ms" are whole frames (run-loop pass, simulation update,
// render, present), "frame_cpu_ms" the processor time the process spends
// per frame (its threads, the GL driver's included); "engine_mean_ms" is
// the update and render called straight, 1,000 times, in the same context;
// "host_mean_ms" is what the frames take beyond that. Releasing the GL
// context at the end of each frame flushes the driver, so a software
// driver clears the frame buffer inside the host's share. BM_StartToFirstUpdate starts the vexo program on a
// game whose main.lua only notes its first simulation step, and times the
// process from its start to that step ("first_update_ms") and to its exit
// after one frame ("exit_ms"), fastest of the runs.
#include "core/VXHCore.h"
#include "host/VexoAppDelegate.h"
#include "scene/VXHScene.h"
#include "sim/VXHSim.h"

#include "foundation/ScratchDir.h"

#include <benchmark/benchmark.h>
#include <lauxlib.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

typedef std::chrono::steady_clock Clock;

const int FRAMES = 1000;

//----------------------------------------------------------------//
double CpuMilliseconds () {

	rusage usage;
	getrusage ( RUSAGE_SELF, &usage );
	return ( usage.ru_utime.tv_sec + usage.ru_stime.tv_sec ) * 1000.0 + ( usage.ru_utime.tv_usec + usage.ru_stime.tv_usec ) / 1000.0;
}

//----------------------------------------------------------------//
double MillisecondsSince ( Clock::time_point start ) {
	return std::chrono::duration < double, std::milli >( Clock::now () - start ).count ();
}

//----------------------------------------------------------------//
void BM_HostFrame ( benchmark::State& benchState ) {

	setenv ( "SDL_VIDEODRIVER", "offscreen", 0 );
	ScratchDir scratch;
	mkdir (( scratch / "lua" ).c_str (), 0755 );
	ScratchDir::WriteFile ( scratch / "lua/main.lua", "VEXOGfxDevice.getFrameBuffer ():setRenderTable ({})\n" );

	VEXORunLoop runLoop;
	VEXODeviceProfile profile;
	profile.mScreenWidth = 320.0f;
	profile.mScreenHeight = 480.0f;
	profile.mScale = 2.0f;
	profile.mResourcePath = scratch.Path ();
	VEXOApplication::Config config;
	config.mHeadless = true;
	config.mManualFrames = true;
	VEXOApplication application ( runLoop, profile, config );
	application.SetReachability ( std::unique_ptr < VEXOReachability >( new VEXOReachabilityFake ()));
	VexoAppDelegate delegate ( VexoAppDelegate::Config {});
	if ( !application.Launch ( delegate, VEXOLaunchOptions ())) {
		benchState.SkipWithError ( delegate.GetLaunchError ().c_str ());
		return;
	}
	runLoop.RunPass ( 0.0 );
	VexoView& view = *delegate.GetView ();

	std::vector < double > frames;
	double engine = 0.0;
	double cpu = 0.0;
	for ( auto _ : benchState ) {
		frames.clear ();
		double cpuStart = CpuMilliseconds ();
		for ( int i = 0; i < FRAMES; ++i ) {
			Clock::time_point start = Clock::now ();
			runLoop.RunPass ( 0.0 );
			view.GetDisplayLink ()->Fire ();
			frames.push_back ( MillisecondsSince ( start ));
		}
		cpu = ( CpuMilliseconds () - cpuStart ) / FRAMES;
		view.openContext ();
		Clock::time_point start = Clock::now ();
		for ( int i = 0; i < FRAMES; ++i ) {
			VXHSimUpdate ();
			VXHSimRender ();
		}
		engine = MillisecondsSince ( start ) / FRAMES;
		view.closeContext ();
	}

	double mean = 0.0;
	for ( double frame : frames ) mean += frame;
	mean /= frames.size ();
	std::sort ( frames.begin (), frames.end ());
	benchState.counters [ "frame_mean_ms" ] = mean;
	benchState.counters [ "frame_p99_ms" ] = frames [( frames.size () * 99 ) / 100 ];
	benchState.counters [ "frame_cpu_ms" ] = cpu;
	benchState.counters [ "engine_mean_ms" ] = engine;
	benchState.counters [ "host_mean_ms" ] = mean - engine;
	application.Terminate ();
}
BENCHMARK ( BM_HostFrame )->Iterations ( 1 )->Unit ( benchmark::kMillisecond );

//----------------------------------------------------------------//
void BM_StartToFirstUpdate ( benchmark::State& benchState ) {

	ScratchDir scratch;
	ScratchDir::WriteFile ( scratch / "main.lua",
		"VEXOCoroutine.new ():run ( function () io.write ( 'first update\\n' ) io.stdout:flush () end )\n" );
	std::string game = scratch.Path ();
	setenv ( "SDL_VIDEODRIVER", "offscreen", 0 );

	double firstUpdate = 1e9;
	double exit = 1e9;
	for ( auto _ : benchState ) {
		int out [ 2 ];
		if ( pipe ( out ) != 0 ) break;
		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init ( &actions );
		posix_spawn_file_actions_adddup2 ( &actions, out [ 1 ], STDOUT_FILENO );
		posix_spawn_file_actions_addclose ( &actions, out [ 0 ]);
		const char* argv [] = { VEXO_HOST_PROGRAM, "--headless", "--frames", "1", game.c_str (), nullptr };

		Clock::time_point start = Clock::now ();
		pid_t child;
		int spawned = posix_spawn ( &child, VEXO_HOST_PROGRAM, &actions, nullptr, ( char* const* )argv, environ );
		posix_spawn_file_actions_destroy ( &actions );
		close ( out [ 1 ]);
		if ( spawned != 0 ) {
			close ( out [ 0 ]);
			benchState.SkipWithError ( "cannot start vexo" );
			return;
		}

		std::string text;
		char buffer [ 256 ];
		ssize_t got;
		double update = -1.0;
		while (( got = read ( out [ 0 ], buffer, sizeof ( buffer ))) > 0 ) {
			text.append ( buffer, ( size_t )got );
			if ( update < 0.0 && text.find ( "first update" ) != std::string::npos ) update = MillisecondsSince ( start );
		}
		close ( out [ 0 ]);
		int status;
		waitpid ( child, &status, 0 );
		double ended = MillisecondsSince ( start );
		if ( update >= 0.0 ) firstUpdate = std::min ( firstUpdate, update );
		exit = std::min ( exit, ended );
	}
	benchState.counters [ "first_update_ms" ] = firstUpdate;
	benchState.counters [ "exit_ms" ] = exit;
}
BENCHMARK ( BM_StartToFirstUpdate )->Iterations ( 10 )->Unit ( benchmark::kMillisecond );

} // namespace
