// VEXOGridPathGraph: a grid as a path graph. Each cell is a node (its
// address), its neighbours and step costs follow the grid's shape, a tile
// value decides passability and terrain, and the estimate to the target is
// the finder's choice of distance.
#pragma once

#include "scene/VEXOPathGraph.h"

class VEXOGrid;

class VEXOGridPathGraph : public VEXOPathGraph {
public:

	//----------------------------------------------------------------//
					VEXOGridPathGraph	();
					~VEXOGridPathGraph	() override;

	void			PushNeighbors		( VEXOPathFinder& finder, int32_t node ) override;
	void			SetGrid				( VEXOGrid* grid );

	// Lua-facing
	VEXOLuaClass*	GetLuaClass			() override;
	void			RegisterLuaClass	( VEXOLuaState& state ) override;
	void			RegisterLuaFuncs	( VEXOLuaState& state ) override;
	const char*		TypeName			() const override { return "VEXOGridPathGraph"; }

private:
	VEXOGrid*		mGrid = nullptr;

	static int		_setGrid			( lua_State* L );
};
