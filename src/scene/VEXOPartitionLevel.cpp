// VEXOPartitionLevel: placing props by their centre and the cell walks of
// the gathers.
#include "scene/VEXOPartitionLevel.h"

#include "foundation/TQFrustum.h"
#include "scene/VEXOProp.h"

#include <algorithm>

//----------------------------------------------------------------//
// A level without cells is never chosen, whatever its cell size.
bool VEXOPartitionLevel::CanHold ( float extent ) const {

	// An extent equal to the cell size still fits: such a prop reaches half a cell from its
	// centre, exactly what the gathers widen their search by.
	return ( this->mCellSize > 0.0f ) && ( extent <= this->mCellSize ) && ( this->mCells.Size () > 0 );
}

//----------------------------------------------------------------//
void VEXOPartitionLevel::Clear () {

	for ( VEXOPartitionCell& cell : this->mCells ) {
		cell.Clear ();
	}
}

//----------------------------------------------------------------//
void VEXOPartitionLevel::ExtractProps ( VEXOPartitionCell& dest ) {

	for ( VEXOPartitionCell& cell : this->mCells ) {
		cell.ExtractProps ( dest, nullptr );
	}
}

//----------------------------------------------------------------//
void VEXOPartitionLevel::GatherProps ( VEXOPartitionGather& gather, VEXOProp* ignore, const TQBox& box, uint32_t plane, uint32_t mask ) {

	// The rect only picks the cells to visit; the box itself goes along to each cell's own gather,
	// as it also has an extent off the plane.
	this->VisitCells ( box.GetRect ( plane ), [ & ]( VEXOPartitionCell& cell ) {
		cell.GatherProps ( gather, ignore, box, mask );
	});
}

//----------------------------------------------------------------//
void VEXOPartitionLevel::GatherProps ( VEXOPartitionGather& gather, VEXOProp* ignore, const TQFrustum& frustum, uint32_t plane, uint32_t mask ) {

	// The frustum's bounding box picks the cells, so some of them may lie outside the frustum; the
	// frustum itself is passed on to each cell.
	this->VisitCells ( frustum.mAABB.GetRect ( plane ), [ & ]( VEXOPartitionCell& cell ) {
		cell.GatherProps ( gather, ignore, frustum, mask );
	});
}

//----------------------------------------------------------------//
// The centre of a prop that reaches the point lies within half a cell of it
// on each axis: at most two columns and two rows of cells.
void VEXOPartitionLevel::GatherProps ( VEXOPartitionGather& gather, VEXOProp* ignore, const TQMetaVec3D < float >& point, uint32_t plane, uint32_t mask ) {

	// GetCell indexes mCells without a check, so a level without cells has to leave here.
	if ( !this->mCells.Size ()) return;

	TQVec2D loc = ProjectPoint ( point, plane );
	float half = this->mCellSize * 0.5f;
	// The corner is the lowest column and the highest row in reach; the loops step right and down
	// from it. With cells of 10 and the point at (12, 7), the corner is taken at (7, 12), which
	// gives columns 0 and 1 and rows 1 and 0.
	VEXOGridCoord corner = this->mGridSpace.GetCellCoord ( loc.mX - half, loc.mY + half );
	// On a level one cell wide the second column would wrap onto the first, and its props would be
	// offered twice. The same goes for the rows.
	int columns = this->mGridSpace.GetWidth () >= 2 ? 2 : 1;
	int rows = this->mGridSpace.GetHeight () >= 2 ? 2 : 1;

	for ( int j = 0; j < rows; ++j ) {
		for ( int i = 0; i < columns; ++i ) {
			this->GetCell (( int64_t )corner.mX + i, ( int64_t )corner.mY - j ).GatherProps ( gather, ignore, point, mask );
		}
	}
}

//----------------------------------------------------------------//
void VEXOPartitionLevel::GatherProps ( VEXOPartitionGather& gather, VEXOProp* ignore, const TQMetaVec3D < float >& origin, const TQMetaVec3D < float >& direction, uint32_t mask ) {

	// A ray is not bounded by a rect on the plane, so no cells are ruled out here and each one is
	// asked.
	for ( VEXOPartitionCell& cell : this->mCells ) {
		cell.GatherProps ( gather, ignore, origin, direction, mask );
	}
}

//----------------------------------------------------------------//
VEXOPartitionCell& VEXOPartitionLevel::GetCell ( int64_t x, int64_t y ) {

	// Wrapping comes before the address is taken, so coordinates left of or beyond the grid,
	// negative ones included, land on a cell.
	return this->mCells [( uint32_t )this->mGridSpace.GetCellAddr ( this->mGridSpace.WrapCoord ( x, y ))];
}

//----------------------------------------------------------------//
// A failed TryInit keeps the cells, so the level stays as it was.
bool VEXOPartitionLevel::Init ( float cellSize, uint32_t width, uint32_t height ) {

	// The product is taken in 64 bits: 65536 by 65536 would come out as 0 in 32 bits and pass for
	// a tiny level.
	uint64_t total = ( uint64_t )width * height;
	if (( total > UINT32_MAX ) || !this->mCells.TryInit (( uint32_t )total )) return false;
	this->mCellSize = cellSize;
	this->mGridSpace.SetSize ( width, height, cellSize, cellSize, 0.0f, 0.0f, cellSize, cellSize );
	return true;
}

//----------------------------------------------------------------//
void VEXOPartitionLevel::PlaceProp ( VEXOProp& prop, uint32_t plane ) {

	// The prop should have passed CanHold: a larger one could reach more than half a cell from its
	// centre, and a gather that touches only its edge would miss its cell.
	TQRect rect = prop.mWorldBounds.GetRect ( plane );
	float x = ( rect.mXMin + rect.mXMax ) * 0.5f;
	float y = ( rect.mYMin + rect.mYMax ) * 0.5f;
	VEXOGridCoord coord = this->mGridSpace.GetCellCoord ( x, y );
	this->GetCell ( coord.mX, coord.mY ).InsertProp ( prop );
	prop.mLevel = this;
}

//----------------------------------------------------------------//
TQVec2D VEXOPartitionLevel::ProjectPoint ( const TQMetaVec3D < float >& point, uint32_t plane ) {

	switch ( plane ) {
		// The order of the axes has to agree with the rects of TQBox::GetRect, by which PlaceProp
		// picks the cells.
		case TQBox::PLANE_XZ:	return TQVec2D { point.mX, point.mZ };
		case TQBox::PLANE_ZY:	return TQVec2D { point.mZ, point.mY };
		default:				return TQVec2D { point.mX, point.mY };
	}
}

//----------------------------------------------------------------//
template < typename VISIT >
void VEXOPartitionLevel::VisitCells ( const TQRect& rect, VISIT visit ) {

	if ( !this->mCells.Size ()) return;

	float half = this->mCellSize * 0.5f;
	// With cells of 10, a rect from 12 to 18 is widened to 7 to 23 and covers columns 0 to 2. The
	// coordinates are not wrapped yet, so their difference still counts the columns.
	VEXOGridCoord c0 = this->mGridSpace.GetCellCoord ( rect.mXMin - half, rect.mYMin - half );
	VEXOGridCoord c1 = this->mGridSpace.GetCellCoord ( rect.mXMax + half, rect.mYMax + half );

	// A rect wider than the level visits each column once; the wrap is
	// stepped rather than divided per cell.
	int64_t width = this->mGridSpace.GetWidth ();
	int64_t height = this->mGridSpace.GetHeight ();
	// On a level 4 wide, columns -1 to 5 would be 7; cut to 4 and started at the wrapped column 3,
	// the walk goes 3, 0, 1, 2.
	int64_t columns = std::min < int64_t >(( int64_t )c1.mX - c0.mX + 1, width );
	int64_t rows = std::min < int64_t >(( int64_t )c1.mY - c0.mY + 1, height );
	VEXOGridCoord start = this->mGridSpace.WrapCoord ( c0.mX, c0.mY );

	int64_t y = start.mY;
	for ( int64_t row = 0; row < rows; ++row ) {
		// Cells lie row by row, so the row's first cell is looked up once and x indexes from
		// there.
		VEXOPartitionCell* line = &this->mCells [( uint32_t )( y * width )];
		int64_t x = start.mX;
		for ( int64_t column = 0; column < columns; ++column ) {
			visit ( line [ x ]);
			if ( ++x == width ) x = 0;
		}
		if ( ++y == height ) y = 0;
	}
}
