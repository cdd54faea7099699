// VEXOPartitionCell: one list of props in a partition, a cell of a level or
// one of the partition's side lists. The list link lives in the prop, so a
// prop is in one cell at most; the gathers test each listed prop and add the
// ones they accept to the result buffer.
#pragma once

#include "foundation/TQBox.h"
#include "foundation/TQLeanList.h"
#include "foundation/TQMetaVec3D.h"

#include <cstdint>

class TQFrustum;
class VEXOPartitionLevel;
class VEXOPartitionGather;
class VEXOProp;

class VEXOPartitionCell {
public:

	//----------------------------------------------------------------//
	// Every prop leaves its partition, in list order.
	void			Clear				();
	uint32_t		Count				() const { return this->mProps.Count (); }
	// Moves every prop, in order, to the end of dest, recording dest and the level.
	void			ExtractProps		( VEXOPartitionCell& dest, VEXOPartitionLevel* level );
	// Every prop without a test.
	void			GatherProps			( VEXOPartitionGather& gather, VEXOProp* ignore, uint32_t mask );
	// Props whose bounds overlap the box, touching included.
	void			GatherProps			( VEXOPartitionGather& gather, VEXOProp* ignore, const TQBox& box, uint32_t mask );
	// Props the view volume does not cull.
	void			GatherProps			( VEXOPartitionGather& gather, VEXOProp* ignore, const TQFrustum& frustum, uint32_t mask );
	// Props whose bounds contain the point, for the prop's own test.
	void			GatherProps			( VEXOPartitionGather& gather, VEXOProp* ignore, const TQMetaVec3D < float >& point, uint32_t mask );
	// Props the ray hits, keyed by the distance to the hit.
	void			GatherProps			( VEXOPartitionGather& gather, VEXOProp* ignore, const TQMetaVec3D < float >& origin, const TQMetaVec3D < float >& direction, uint32_t mask );
	// Appends the prop at the end, taking it from any cell it was in.
	void			InsertProp			( VEXOProp& prop );
	// Only a prop that records this cell.
	void			RemoveProp			( VEXOProp& prop );
	void			ScheduleProps		();

private:
	// Offers each candidate prop to accept ( prop, key ), which answers
	// whether the gather takes it and with which key; pointTest: the gather
	// still asks the prop whether it holds the point.
	template < typename ACCEPT >
	void			Gather				( VEXOPartitionGather& gather, VEXOProp* ignore, uint32_t mask, bool pointTest, ACCEPT accept );
	// Asks for what a gather reads of the prop: its cell link, mask, bounds,
	// priority and flags, and its location.
	static void		PrefetchGathered	( const VEXOProp& prop );

	TQLeanList < VEXOProp* >	mProps;
};
