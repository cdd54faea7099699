// VEXOPartitionLevel: one level of a partition, a fixed grid of square
// cells that wraps around the whole plane (a spatial hash). A prop no larger
// than a cell sits in the cell of its centre, so a gather looks half a cell
// beyond what it asks for.
#pragma once

#include "foundation/TQLeanArray.h"
#include "foundation/TQMetaRect.h"
#include "gfx/deck/VEXOGridSpace.h"
#include "scene/VEXOPartitionCell.h"

class VEXOPartitionLevel {
public:

	//----------------------------------------------------------------//
	// Whether a prop of that extent on the plane may be placed here.
	bool			CanHold				( float extent ) const;
	void			Clear				();
	void			ExtractProps		( VEXOPartitionCell& dest );
	void			GatherProps			( VEXOPartitionGather& gather, VEXOProp* ignore, const TQBox& box, uint32_t plane, uint32_t mask );
	void			GatherProps			( VEXOPartitionGather& gather, VEXOProp* ignore, const TQFrustum& frustum, uint32_t plane, uint32_t mask );
	void			GatherProps			( VEXOPartitionGather& gather, VEXOProp* ignore, const TQMetaVec3D < float >& point, uint32_t plane, uint32_t mask );
	void			GatherProps			( VEXOPartitionGather& gather, VEXOProp* ignore, const TQMetaVec3D < float >& origin, const TQMetaVec3D < float >& direction, uint32_t mask );
	float			GetCellSize			() const { return this->mCellSize; }
	const VEXOGridSpace& GetGridSpace	() const { return this->mGridSpace; }
	// False, the level kept as it was, when the cells cannot be had.
	bool			Init				( float cellSize, uint32_t width, uint32_t height );
	void			PlaceProp			( VEXOProp& prop, uint32_t plane );
	// The point's coordinates on the plane the levels are laid on.
	static TQVec2D	ProjectPoint		( const TQMetaVec3D < float >& point, uint32_t plane );

private:
	VEXOPartitionCell& GetCell			( int64_t x, int64_t y );
	// Cells within half a cell of the rect, each visited once.
	template < typename VISIT >
	void			VisitCells			( const TQRect& rect, VISIT visit );

	VEXOGridSpace						mGridSpace;		// never bound to Lua
	TQLeanArray < VEXOPartitionCell >	mCells;
	float								mCellSize = 0.0f;
};
