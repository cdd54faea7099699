// The simulation passes under load: the action pass with 1,000 coroutines
// that yield every step, and the node pass over 5,000 script nodes in 50
// chains of depth 100 whose roots change every step (with and without a Lua
// callback on every node), and one long chain whose head changes every step
// (25,000 and 200,000 nodes: the time per node must not grow with the
// length). One iteration is one step.
#include "core/VEXOLuaRuntime.h"
#include "core/VXHCore.h"
#include "sim/VEXOActionMgr.h"
#include "sim/VEXOCoroutine.h"
#include "sim/VEXONodeMgr.h"
#include "sim/VEXOScriptNode.h"
#include "sim/VXHSim.h"

#include "BenchLua.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// Seconds per step at 60 steps a second; only the action pass takes it, as the node manager's
// Update has no step argument.
const float STEP = 1.0f / 60.0f;

//----------------------------------------------------------------//
void BM_CoroutinesYieldingEveryStep ( benchmark::State& benchState ) {

	int context = VXHContextCreate ();
	VXHSimContextInit ();
	VEXOActionMgr* actionMgr = GetGlobal < VEXOActionMgr >();

	// The global table holds a Lua reference to each coroutine, and the endless loop means none of
	// them finishes, so every timed step has the same 1,000 to resume.
	RunLua (
		"coroutines = {}\n"
		"for i = 1, 1000 do\n"
		"	local co = VEXOCoroutine.new ()\n"
		"	co:run ( function () while true do coroutine.yield () end end )\n"
		"	coroutines [ i ] = co\n"
		"end\n"
	);
	// One update before timing keeps the coroutines' first visit out of the measurement.
	actionMgr->Update ( STEP );

	for ( auto _ : benchState ) {
		actionMgr->Update ( STEP );
	}
	VXHContextDelete ( context );
}
// With 1,000 coroutines, the microseconds of an iteration read directly as nanoseconds per
// coroutine.
BENCHMARK ( BM_CoroutinesYieldingEveryStep )->Unit ( benchmark::kMicrosecond );

//----------------------------------------------------------------//
void BM_ScriptNodeChains ( benchmark::State& benchState ) {

	const bool withCallbacks = benchState.range ( 0 ) != 0;
	const uint32_t CHAINS = 50;
	const uint32_t DEPTH = 100;

	int context = VXHContextCreate ();
	VXHSimContextInit ();
	VEXONodeMgr* nodeMgr = GetGlobal < VEXONodeMgr >();
	VEXOLuaState state ( VXHContextGetLuaState ());

	std::vector < VEXOScriptNode* > nodes;
	std::vector < VEXOScriptNode* > roots;
	// The callback has an empty body, so the difference between the two runs is the cost of
	// calling into Lua, not of script work.
	if ( withCallbacks ) {
		RunLua ( "function onUpdate ( node ) end\n" );
	}
	for ( uint32_t chain = 0; chain < CHAINS; ++chain ) {
		VEXOScriptNode* previous = nullptr;
		for ( uint32_t depth = 0; depth < DEPTH; ++depth ) {
			VEXOScriptNode* node = new VEXOScriptNode ();
			// The raw pointers in the vectors own nothing; this reference is given back by the
			// Release loop before the context is deleted.
			node->Retain ();
			node->ReserveAttrs ( 1 );
			// Attribute 0 follows attribute 0 of the node above. The first node of a chain has
			// none above and becomes a root, giving 50 roots among 5,000 nodes.
			if ( previous ) {
				node->SetAttrLink ( 0, previous, 0 );
			}
			else {
				roots.push_back ( node );
			}
			if ( withCallbacks ) {
				node->PushLuaUserdata ( state );
				lua_getfield ( state, -1, "setCallback" );
				// The stack holds node, setCallback; the swap puts the method below its self
				// argument, and onUpdate on top makes the second argument. The call consumes all
				// three, so the stack doesn't grow over the loop.
				lua_insert ( state, -2 );
				lua_getglobal ( state, "onUpdate" );
				state.DebugCall ( 2, 0 );
			}
			nodes.push_back ( node );
			previous = node;
		}
	}

	float value = 0.0f;
	for ( auto _ : benchState ) {
		// A new value each step, so that the roots really change.
		value += 1.0f;
		for ( VEXOScriptNode* root : roots ) {
			VEXOAttrOp op;
			op.SetValue < float >( value );
			root->ApplyAttrOp ( 0, op, VEXOAttrOp::SET );
			// Only roots are scheduled by hand; the nodes below are left to the node pass to reach
			// through their links.
			root->ScheduleUpdate ();
		}
		nodeMgr->Update ();
	}

	for ( VEXOScriptNode* node : nodes ) {
		node->Release ();
	}
	VXHContextDelete ( context );
}
BENCHMARK ( BM_ScriptNodeChains )->Arg ( 0 )->Arg ( 1 )->ArgName ( "callbacks" )->Unit ( benchmark::kMicrosecond );

//----------------------------------------------------------------//
void BM_LongChainFromItsHead ( benchmark::State& benchState ) {

	const uint32_t length = ( uint32_t )benchState.range ( 0 );

	int context = VXHContextCreate ();
	VEXONodeMgr* nodeMgr = AffirmGlobal < VEXONodeMgr >();

	std::vector < VEXOScriptNode* > nodes;
	for ( uint32_t i = 0; i < length; ++i ) {
		VEXOScriptNode* node = new VEXOScriptNode ();
		node->Retain ();
		node->ReserveAttrs ( 1 );
		if ( !nodes.empty ()) {
			// The node is appended only after linking, so back () is still its predecessor; node 0
			// stays unlinked as the head.
			node->SetAttrLink ( 0, nodes.back (), 0 );
		}
		nodes.push_back ( node );
	}

	float value = 0.0f;
	for ( auto _ : benchState ) {
		value += 1.0f;
		VEXOAttrOp op;
		op.SetValue < float >( value );
		nodes.front ()->ApplyAttrOp ( 0, op, VEXOAttrOp::SET );
		nodes.front ()->ScheduleUpdate ();
		nodeMgr->Update ();
	}
	// Counts one item per node per step, so 10 steps of 25,000 nodes make 250,000 items, and the
	// item rates of the two lengths compare directly.
	benchState.SetItemsProcessed ( benchState.iterations () * length );

	for ( VEXOScriptNode* node : nodes ) {
		node->Release ();
	}
	VXHContextDelete ( context );
}
BENCHMARK ( BM_LongChainFromItsHead )->Arg ( 25000 )->Arg ( 200000 )->ArgName ( "nodes" )->Unit ( benchmark::kMillisecond );

} // namespace
