// VEXOVecPathGraph: a path graph of points in space with an explicit,
// symmetric table of which points neighbour which; a step costs its
// straight-line length.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQLeanArray.h"
#include "foundation/TQMetaVec3D.h"
#include "scene/VEXOPathGraph.h"

class VEXOVecPathGraph : public VEXOPathGraph {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOVecPathGraph	();
					~VEXOVecPathGraph	() override;

	bool			AreNeighbors		( uint32_t a, uint32_t b ) const;
	uint32_t		GetNodeCount		() const { return this->mNodes.Size (); }
	void			PushNeighbors		( VEXOPathFinder& finder, int32_t node ) override;
	// False, with the graph left as it was, when the table cannot be had.
	bool			ReserveNodes		( uint32_t total );
	void			SetNeighbors		( uint32_t a, uint32_t b, bool value );
	void			SetNode				( uint32_t index, const TQVec3D& position );

private:
	// The 0-based node of a script's index, or false with a log.
	bool			CheckLuaNode		( VEXOLuaState& state, int idx, uint32_t& node ) const;

	TQLeanArray < TQVec3D >	mNodes;
	TQLeanArray < bool >	mNeighbors;		// a * n + b
};
