// 5,000 transforms, each moved by its own eased location driver (2 s,
// SMOOTH): the time of one simulation step, actions then nodes.
#include "core/VEXOGlobals.h"
#include "core/VXHCore.h"
#include "core/VEXOLuaRuntime.h"
#include "sim/VEXOActionMgr.h"
#include "sim/VEXOEaseDriver.h"
#include "sim/VEXONodeMgr.h"
#include "sim/VEXOTransform.h"

#include <benchmark/benchmark.h>

// Each iteration builds a fresh set of moving transforms with the timer paused, then times a run
// of action and node updates, so setup cost stays out of the result.
static void BM_TransformEaseStep ( benchmark::State& run ) {

	int context = VXHContextCreate ();
	VEXOLuaState state ( VXHContextGetLuaState ());
	VEXOActionMgr* actions = AffirmGlobal < VEXOActionMgr >();
	VEXONodeMgr* nodes = AffirmGlobal < VEXONodeMgr >();

	const uint32_t total = 5000;
	const uint32_t steps = 120;
	const float step = 1.0f / 60.0f;
	int top = lua_gettop ( state );

	for ( auto _ : run ) {
		run.PauseTiming ();
		lua_settop ( state, top );
		for ( uint32_t i = 0; i < total; ++i ) {
			VEXOTransform* transform = new VEXOTransform ();
			transform->BindToLua ( state );
			lua_pushnumber ( state, 10 );
			lua_pushnumber ( state, 5 );
			lua_pushnumber ( state, 0 );
			lua_pushnumber ( state, 2 );
			// moveLoc's body: deltas, length, default mode.
			VEXOEaseField fields [ 3 ];
			// The three deltas and the length are the last four stack values, so the top minus 3
			// is the index of the first delta, 10.
			uint32_t type = TQTypeID < VEXOTransform >::GetID ();
			const TQVec3D& loc = transform->GetLoc ();
			float* components = const_cast < float* >( &loc.mX );
			for ( uint32_t c = 0; c < 3; ++c ) {
				// Counting up from the x attribute and from mX needs the ids and the floats of x,
				// y and z to be consecutive.
				fields [ c ] = { VEXOAttrOp::PackID ( type, VEXOTransform::ATTR_X_LOC + c ), &components [ c ], 0.0f };
			}
			VEXOEaseDriver::MoveFields ( state, lua_gettop ( state ) - 3, *transform, fields, 3, false );
			// Drops everything this transform put on the stack, which would otherwise grow through
			// 5,000 rounds.
			lua_settop ( state, top );
		}
		actions->Update ( 0.0f );
		nodes->Update ();
		run.ResumeTiming ();

		// 120 steps of 1/60 s span the 2 s ease, so the drivers stay in motion throughout the
		// timed part.
		for ( uint32_t s = 0; s < steps; ++s ) {
			actions->Update ( step );
			nodes->Update ();
		}
	}
	// Seconds per simulation step, shown in the counter column.
	run.counters [ "step_time" ] = benchmark::Counter ( steps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert );
	VXHContextDelete ( context );
}
BENCHMARK ( BM_TransformEaseStep )->Unit ( benchmark::kMillisecond )->Iterations ( 3 );
