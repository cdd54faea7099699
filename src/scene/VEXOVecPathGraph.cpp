// VEXOVecPathGraph: nodes, the neighbour table and the graph's Lua methods.
#include "scene/VEXOVecPathGraph.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaBinding.h"
#include "scene/VEXOPathFinder.h"

namespace {

//----------------------------------------------------------------//
float Distance ( const TQVec3D& a, const TQVec3D& b ) {
	TQVec3D delta = a;
	// Sub changes the object it is called on, so it works on a copy. The length is the same
	// whichever point comes first.
	delta.Sub ( b );
	return delta.Length ();
}

} // namespace

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOVecPathGraph, VEXOPathGraph ) {

	//----------------------------------------------------------------//
	// graph:areNeighbors ( a, b )
	static int _areNeighbors ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOVecPathGraph, "UNN" )
		uint32_t a, b;
		// Scripts count nodes from 1, and CheckLuaNode turns each index into the 0-based one used
		// below. The || stops at the first bad index, and the script then gets no result at all
		// rather than false.
		if ( !self->CheckLuaNode ( state, 2, a ) || !self->CheckLuaNode ( state, 3, b )) return 0;
		state.Push ( self->AreNeighbors ( a, b ));
		return 1;
	}

	//----------------------------------------------------------------//
	// graph:getNode ( index )
	static int _getNode ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOVecPathGraph, "UN" )
		uint32_t node;
		if ( !self->CheckLuaNode ( state, 2, node )) return 0;
		return state.Push ( self->mNodes [ node ]);
	}

	//----------------------------------------------------------------//
	// graph:reserveNodes ( total )
	static int _reserveNodes ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOVecPathGraph, "UN" )
		if ( !self->ReserveNodes ( state.GetValue < uint32_t >( 2, 0 ))) {
			VEXOLog ( L, VEXO_ParserError_SS, "VEXOVecPathGraph", "too many nodes to reserve; the graph is left as it was" );
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// graph:setNeighbors ( a, b [, value ] )
	static int _setNeighbors ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOVecPathGraph, "UNN" )
		uint32_t a, b;
		if ( !self->CheckLuaNode ( state, 2, a ) || !self->CheckLuaNode ( state, 3, b )) return 0;
		// A call without a fourth argument makes the link; an explicit false removes it.
		self->SetNeighbors ( a, b, state.GetValue < bool >( 4, true ));
		return 0;
	}

	//----------------------------------------------------------------//
	// graph:setNode ( index [, x, y, z ] )
	static int _setNode ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOVecPathGraph, "UN" )
		uint32_t node;
		if ( !self->CheckLuaNode ( state, 2, node )) return 0;
		TQVec3D position;
		// A coordinate left out becomes 0 instead of keeping its old value: setNode ( 2, 5 ) moves
		// the second node to ( 5, 0, 0 ).
		position.Init ( state.GetValue < float >( 3, 0.0f ), state.GetValue < float >( 4, 0.0f ), state.GetValue < float >( 5, 0.0f ));
		self->SetNode ( node, position );
		return 0;
	}

	// getNodeCount binds straight to the C++ method because it has no script index to translate;
	// the others go through handlers.
	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "areNeighbors", _areNeighbors ),
		Handler ( "getNode", _getNode ),
		Method < &VEXOVecPathGraph::GetNodeCount >( "getNodeCount" ),
		Handler ( "reserveNodes", _reserveNodes ),
		Handler ( "setNeighbors", _setNeighbors ),
		Handler ( "setNode", _setNode ),
	};
};

//================================================================//
// VEXOVecPathGraph
//================================================================//

//----------------------------------------------------------------//
bool VEXOVecPathGraph::AreNeighbors ( uint32_t a, uint32_t b ) const {

	uint32_t total = this->mNodes.Size ();
	// Both range checks must come before the read. Testing only the flat index would not do: with
	// 4 nodes, the pair ( 0, 5 ) would give entry 5, which belongs to the pair ( 1, 1 ).
	return ( a < total ) && ( b < total ) && this->mNeighbors [ a * total + b ];
}

//----------------------------------------------------------------//
bool VEXOVecPathGraph::CheckLuaNode ( VEXOLuaState& state, int idx, uint32_t& node ) const {

	// A missing index or 0 wraps to UINT32_MAX here. ReserveNodes keeps the node count far below
	// that, so the one upper-bound check rejects it too.
	node = state.GetValue < uint32_t >( idx, 0 ) - 1;
	return VEXOLogMgr::CheckIndex ( node, this->mNodes.Size (), state );
}

//----------------------------------------------------------------//
void VEXOVecPathGraph::PushNeighbors ( VEXOPathFinder& finder, int32_t node ) {

	uint32_t total = this->mNodes.Size ();
	if (( node < 0 ) || (( uint32_t )node >= total )) return;

	TQVec3D origin = this->mNodes [ node ];
	TQVec3D target;
	// When the finder's target is not a node of this graph, the estimates are measured to the
	// origin.
	target.Init ( 0.0f, 0.0f, 0.0f );
	int32_t targetNode = finder.GetTargetNode ();
	if (( targetNode >= 0 ) && (( uint32_t )targetNode < total )) {
		target = this->mNodes [ targetNode ];
	}

	// The start of this node's row in the flat table: with 4 nodes, node 2 starts at entry 8, and
	// row [ 3 ] is entry 11, the pair ( 2, 3 ).
	const bool* row = &this->mNeighbors [( uint32_t )node * total ];
	for ( uint32_t i = 0; i < total; ++i ) {
		// Each call scans the full row, so its cost grows with the node count and not with the
		// number of links.
		if ( !row [ i ] || finder.IsVisited (( int32_t )i )) continue;
		const TQVec3D& position = this->mNodes [ i ];
		// The first cost is the step from this node to the neighbour, the second the straight line
		// from the neighbour to the target; each is scaled by the finder's own weight.
		finder.PushState (( int32_t )i, finder.GetGWeight () * Distance ( position, origin ), finder.GetHWeight () * Distance ( position, target ));
	}
}

//----------------------------------------------------------------//
// Positions start at the origin.
bool VEXOVecPathGraph::ReserveNodes ( uint32_t total ) {

	// Widened before multiplying, since 65536 * 65536 would wrap to 0 in 32 bits. The largest
	// total that passes is 65535, with 4294836225 entries, so a * total + b fits a uint32_t
	// everywhere else.
	uint64_t entries = ( uint64_t )total * total;
	TQLeanArray < TQVec3D > nodes;
	TQLeanArray < bool > neighbors;
	// Both arrays are built as locals, so a failure of either one returns with the members
	// untouched.
	if (( entries > UINT32_MAX ) || ( total > INT32_MAX ) || !nodes.TryInit ( total ) || !neighbors.TryInit (( uint32_t )entries )) return false;

	for ( TQVec3D& position : nodes ) {
		position.Init ( 0.0f, 0.0f, 0.0f );
	}
	// The two members are replaced together because the table is indexed by the node count.
	// Earlier positions and links are not carried over.
	this->mNodes = std::move ( nodes );
	this->mNeighbors = std::move ( neighbors );
	return true;
}

//----------------------------------------------------------------//
void VEXOVecPathGraph::SetNeighbors ( uint32_t a, uint32_t b, bool value ) {

	uint32_t total = this->mNodes.Size ();
	if (( a >= total ) || ( b >= total )) return;
	// Both mirrored entries are written, which lets AreNeighbors and PushNeighbors read just one.
	// With 4 nodes, the pair ( 1, 3 ) sets entries 7 and 13.
	this->mNeighbors [ a * total + b ] = value;
	this->mNeighbors [ b * total + a ] = value;
}

//----------------------------------------------------------------//
void VEXOVecPathGraph::SetNode ( uint32_t index, const TQVec3D& position ) {

	if ( index < this->mNodes.Size ()) {
		// Links stay as they are, and no lengths are stored: PushNeighbors measures from the
		// positions when it runs, so a moved node changes its step costs from the next call on.
		this->mNodes [ index ] = position;
	}
}

//----------------------------------------------------------------//
VEXOVecPathGraph::VEXOVecPathGraph () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOVecPathGraph::~VEXOVecPathGraph () {
}
