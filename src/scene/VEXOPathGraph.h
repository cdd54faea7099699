// VEXOPathGraph: what a path finder searches. A graph knows which nodes
// neighbour a node and what each step costs, and hands every reachable node
// the search has not visited yet back to the finder.
#pragma once

#include "core/VEXOLuaObject.h"

#include <cstdint>

class VEXOPathFinder;

class VEXOPathGraph : public virtual VEXOLuaObject {
public:

	VEXOPathGraph () { this->SetType < VEXOPathGraph, VEXOLuaObject >( this ); }

	// Calls VEXOPathFinder::PushState for each neighbour of the node to try.
	virtual void	PushNeighbors		( VEXOPathFinder& finder, int32_t node ) = 0;
};
