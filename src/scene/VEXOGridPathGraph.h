// VEXOGridPathGraph: a grid as a path graph. Each cell is a node (its
// address), its neighbours and step costs follow the grid's shape, a tile
// value decides passability and terrain, and the estimate to the target is
// the finder's choice of distance.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "scene/VEXOPathGraph.h"

class VEXOGrid;

class VEXOGridPathGraph : public VEXOPathGraph {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOGridPathGraph	();
					~VEXOGridPathGraph	() override;

	void			PushNeighbors		( VEXOPathFinder& finder, int32_t node ) override;
	void			SetGrid				( VEXOGrid* grid );

private:
	VEXOGrid*		mGrid = nullptr;
};
