// VEXOPathFinder: the search loop, its open list, terrain rules and the
// finder's Lua methods.
#include "scene/VEXOPathFinder.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaBinding.h"
#include "gfx/deck/VEXOGrid.h"
#include "scene/VEXOGridPathGraph.h"
#include "scene/VEXOPathGraph.h"
#include "scene/VEXOPathTerrainDeck.h"

#include <cmath>
#include <limits>

namespace {

// Keeps the low 28 bits of a tile value as its index in the terrain deck: 0x20000005 looks up
// entry 5.
const uint32_t TERRAIN_INDEX_MASK = 0x0FFFFFFF;

} // namespace

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOPathFinder, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// finder:getPathEntry ( index )
	static int _getPathEntry ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOPathFinder, "UN" )
		uint32_t index = state.GetValue < uint32_t >( 2, 0 ) - 1;
		// An index of 0, or none given, wraps to the largest uint32_t and fails this test like any
		// index past the end; Lua then gets no value.
		if ( index >= self->mPath.Size ()) return 0;
		// Nodes count from 0 here and from 1 in Lua. Adding in double keeps the largest int32_t
		// from overflowing.
		state.Push (( double )self->mPath [ index ] + 1.0 );
		return 1;
	}

	//----------------------------------------------------------------//
	// finder:init ( start, target )
	static int _init ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOPathFinder, "UNN" )
		self->Init ( VEXOGridSpace::ReadLuaIndex ( state, 2 ), VEXOGridSpace::ReadLuaIndex ( state, 3 ));
		return 0;
	}

	//----------------------------------------------------------------//
	// finder:setGraph ( [ grid or graph ] )
	static int _setGraph ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOPathFinder, "U" )

		VEXOLuaObject* object = state.GetLuaObjectBase ( 2 );
		// A grid is accepted in place of a graph and gets a graph of its own, so getGraph then
		// returns that graph and not the grid.
		VEXOGrid* grid = object ? object->AsType < VEXOGrid >() : nullptr;
		if ( grid ) {
			VEXOGridPathGraph* graph = new VEXOGridPathGraph ();
			graph->SetGrid ( grid );
			self->SetGraph ( graph );
		}
		else {
			// Nil, or an object that is neither a grid nor a graph, passes null and so drops the
			// current graph.
			self->SetGraph ( object ? object->AsType < VEXOPathGraph >() : nullptr );
		}
		return 0;
	}

	// The default of -1 for findPath runs the search to its end, as FindPath pauses only for
	// counts of 1 or more.
	static constexpr VEXOLuaRow METHODS [] = {
		Method < &VEXOPathFinder::FindPath >( "findPath", -1 ).CheckSelfOnly (),
		GetObject < &VEXOPathFinder::mGraph >( "getGraph" ),
		Handler ( "getPathEntry", _getPathEntry ),
		Method < &VEXOPathFinder::GetPathSize >( "getPathSize" ),
		Handler ( "init", _init ),
		Command < &VEXOPathFinder::ReserveTerrainWeights >( "reserveTerrainWeights" ),
		Set < &VEXOPathFinder::mFlags >( "setFlags", 0 ).CheckSelfOnly (),
		Handler ( "setGraph", _setGraph ),
		Set < &VEXOPathFinder::mHeuristic >( "setHeuristic", MANHATTAN_DISTANCE ).CheckSelfOnly (),
		Method < &VEXOPathFinder::SetTerrainDeck >( "setTerrainDeck", nullptr ).CheckSelfOnly (),
		Set < &VEXOPathFinder::mTerrainMask >( "setTerrainMask", 0xFFFFFFFF ).CheckSelfOnly (),
		Command < &VEXOPathFinder::SetTerrainWeight >( "setTerrainWeight" ),
		Method < &VEXOPathFinder::SetWeight >( "setWeight", 1.0f, 1.0f ).CheckSelfOnly (),
	};
};

//================================================================//
// VEXOPathFinder
//================================================================//

//----------------------------------------------------------------//
// The path runs from the start to the found state; then no state is kept.
void VEXOPathFinder::BuildPath ( const State& found ) {

	// Parents lead from the found state back to the start, so the states are counted first and the
	// path is then filled from its end: with three states, entries 2, 1 and 0.
	uint32_t total = 0;
	for ( const State* state = &found; state; state = state->mParent ) {
		++total;
	}
	if ( this->mPath.TryInit ( total )) {
		uint32_t index = total;
		for ( const State* state = &found; state; state = state->mParent ) {
			this->mPath [ --index ] = state->mNode;
		}
	}
	// The found state lives in mStates itself, so the states may go only after the last walk over
	// the parents.
	this->ClearStates ();
}

//----------------------------------------------------------------//
bool VEXOPathFinder::CheckMask ( int32_t terrain ) const {

	// 0 is no tile, and bit 31 hides one.
	if ( terrain < 1 ) return false;
	// Without a terrain deck every visible tile can be entered.
	if ( !this->mTerrainDeck ) return true;
	uint32_t mask;
	// A tile the deck yields no mask for is closed. Otherwise one shared bit is enough: a finder
	// mask of 6 lets a tile of mask 4 through, but not one of mask 1.
	if ( !this->mTerrainDeck->GetMask (( uint32_t )terrain & TERRAIN_INDEX_MASK, mask )) return false;
	return ( this->mTerrainMask & mask ) != 0;
}

//----------------------------------------------------------------//
void VEXOPathFinder::ClearStates () {

	// The open list, mCurrent and the parent links all point into mStates, so they are emptied
	// together. A null mCurrent also makes the next pushed state a start without a parent.
	this->mOpen.clear ();
	this->mVisited.clear ();
	this->mStates.clear ();
	this->mCurrent = nullptr;
	this->mHeadIsLow = true;
	this->mLowPlace = 0;
	this->mHighPlace = 0;
}

//----------------------------------------------------------------//
// Uphill costs more by the rise, downhill less; the average is a penalty.
float VEXOPathFinder::ComputeTerrainCost ( float moveCost, int32_t from, int32_t to ) const {

	// A negative tile value has bit 31 set, the hidden bit, and adds no terrain cost.
	if ( !this->mTerrainDeck || ( from < 0 ) || ( to < 0 )) return 0.0f;
	const float* a = this->mTerrainDeck->GetVector (( uint32_t )from & TERRAIN_INDEX_MASK );
	const float* b = this->mTerrainDeck->GetVector (( uint32_t )to & TERRAIN_INDEX_MASK );
	if ( !a || !b ) return 0.0f;

	// Only components that have both a weight and a value in the deck count: 2 weights against
	// vectors of 5 use the first 2.
	uint32_t total = this->mWeights.Size () < this->mTerrainDeck->GetVectorSize () ? this->mWeights.Size () : this->mTerrainDeck->GetVectorSize ();
	float cost = 0.0f;
	for ( uint32_t i = 0; i < total; ++i ) {
		const VEXOPathWeight& weight = this->mWeights [ i ];
		// With a move cost of 1, a delta scale of 2 and a penalty scale of 1, going from 1 to 3
		// costs 4 + 2 = 6, and going back costs -4 + 2 = -2. The terrain cost can thus be
		// negative.
		cost += moveCost * weight.mDeltaScale * ( b [ i ] - a [ i ]);
		cost += moveCost * weight.mPenaltyScale * (( a [ i ] + b [ i ]) * 0.5f );
	}
	return cost;
}

//----------------------------------------------------------------//
bool VEXOPathFinder::FindPath ( int iterations ) {

	// True means only that the search paused and wants another call. A found path and an exhausted
	// search both return false; the path's size tells them apart.
	if ( this->mDone ) return false;
	// Only the first call after Init finds no states and pushes the start; later calls resume from
	// the open list.
	if ( !this->mCurrent && this->mStates.empty ()) {
		this->PushState ( this->mStartNode, 0.0f, 0.0f );
	}
	if ( this->mOpen.empty ()) return false;

	for ( int expanded = 1; ; ++expanded ) {

		State* chosen = this->TakeBest ();
		// Set before the neighbours are pushed, because PushState takes the parent and the cost so
		// far from mCurrent.
		this->mCurrent = chosen;
		// The target is tested when it is taken, not when it is pushed. A start that is also the
		// target gives a path of one node without asking the graph.
		if ( chosen->mNode == this->mTargetNode ) {
			this->BuildPath ( *chosen );
			this->mDone = true;
			return false;
		}

		// The rest of the open list turns around; new states enter at its head.
		this->mHeadIsLow = !this->mHeadIsLow;
		// Without a graph nothing is pushed, so the open list runs empty and the search ends with
		// no path.
		if ( this->mGraph ) {
			this->mGraph->PushNeighbors ( *this, chosen->mNode );
		}

		if ( this->mOpen.empty ()) {
			this->mDone = true;
			return false;
		}
		if (( iterations >= 1 ) && ( expanded >= iterations )) return true;
	}
}

//----------------------------------------------------------------//
void VEXOPathFinder::Init ( int32_t startNode, int32_t targetNode ) {

	this->mStartNode = startNode;
	this->mTargetNode = targetNode;
	// Only the search itself starts over; the graph, the terrain deck, the mask and the weights
	// stay set.
	this->mPath.Clear ();
	this->ClearStates ();
	this->mDone = false;
}

//----------------------------------------------------------------//
void VEXOPathFinder::PushState ( int32_t node, float cost, float estimate ) {

	State state;
	state.mNode = node;
	state.mParent = this->mCurrent;
	// The estimate enters the score but not mG, or it would add up along the path. From a current
	// mG of 3, a cost of 2 and an estimate of 4 give an mG of 5 and a score of 9.
	state.mG = cost + ( this->mCurrent ? this->mCurrent->mG : 0.0f );
	state.mScore = state.mG + estimate;
	// The open list and later states keep the address of this stored copy, so mStates must be a
	// container that does not move its elements as it grows.
	this->mStates.push_back ( state );

	// A score that is no number orders last.
	float score = std::isnan ( state.mScore ) ? std::numeric_limits < float >::infinity () : state.mScore;
	// Each state gets a place beyond all earlier ones on the head's side: -1 and -2 while the head
	// is low, then 1 and 2 once it has turned, which reads 2, 1, -1, -2 from the head. No place
	// repeats, so states of equal score never share a key.
	int64_t place = this->mHeadIsLow ? --this->mLowPlace : ++this->mHighPlace;
	this->mOpen.emplace ( OpenKey ( score, place ), &this->mStates.back ());
	// A node counts as visited from the moment it is pushed, not only once it is expanded.
	this->mVisited.insert ( node );
}

//----------------------------------------------------------------//
bool VEXOPathFinder::ReserveTerrainWeights ( uint32_t count, lua_State* L ) {

	if ( this->mWeights.TryInit ( count )) return true;
	VEXOLog ( L, VEXO_ParserError_SS, "VEXOPathFinder", "too many terrain weights to reserve" );
	return false;
}

//----------------------------------------------------------------//
void VEXOPathFinder::SetGraph ( VEXOPathGraph* graph ) {
	this->LuaReplace ( this->mGraph, graph );
}

//----------------------------------------------------------------//
void VEXOPathFinder::SetTerrainDeck ( VEXOPathTerrainDeck* deck ) {
	this->LuaReplace ( this->mTerrainDeck, deck );
}

//----------------------------------------------------------------//
bool VEXOPathFinder::SetTerrainWeight ( uint32_t index, float deltaScale, float penaltyScale, lua_State* L ) {

	// Lua counts weights from 1. An index of 0 wraps to the largest uint32_t, which lies outside
	// the array, and slots exist only after ReserveTerrainWeights.
	uint32_t slot = index - 1;
	if ( !VEXOLogMgr::CheckIndex ( slot, this->mWeights.Size (), L )) return false;
	this->mWeights [ slot ].mDeltaScale = deltaScale;
	this->mWeights [ slot ].mPenaltyScale = penaltyScale;
	return true;
}

//----------------------------------------------------------------//
// The lowest score; of equal scores, the one nearest the list's head.
VEXOPathFinder::State* VEXOPathFinder::TakeBest () {

	// The open list must not be empty; FindPath checks that before each call. Keys order by score
	// and then by place, so the first entry is the answer while the head is low.
	std::map < OpenKey, State* >::iterator best = this->mOpen.begin ();
	if ( !this->mHeadIsLow ) {
		// With the head high, the last entry of the lowest score is wanted. Of the keys (5, -1),
		// (5, 2) and (7, 1), the bound finds (7, 1), and one step back gives (5, 2).
		best = this->mOpen.upper_bound ( OpenKey ( best->first.first, std::numeric_limits < int64_t >::max ()));
		--best;
	}
	State* state = best->second;
	// Only the entry in the open list goes; the state stays in mStates, as the states pushed from
	// it keep it as their parent.
	this->mOpen.erase ( best );
	return state;
}

//----------------------------------------------------------------//
VEXOPathFinder::VEXOPathFinder () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOPathFinder::~VEXOPathFinder () {

	// The counterpart to LuaReplace in SetGraph and SetTerrainDeck: both objects are held through
	// the finder's Lua references.
	this->LuaRelease ( this->mGraph );
	this->LuaRelease ( this->mTerrainDeck );
}
