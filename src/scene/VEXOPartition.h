// VEXOPartition: the spatial index a layer draws from and scripts pick props
// with. Props sit in the cells of a few levels of square cells (each level a
// spatial hash over the whole plane), or in one of three side lists: props
// without extent, props without bounds (always gathered) and props larger
// than every level's cells. Gathers by box, view volume, point and ray fill
// the shared result buffer.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaObject.h"
#include "foundation/TQLeanArray.h"
#include "scene/VEXOPartitionCell.h"
#include "scene/VEXOPartitionLevel.h"

#include <vector>

class VEXOLayer;
class VEXOPartitionResultBuffer;

class VEXOPartition : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:

	//================================================================//
	// Hold
	//================================================================//
	// While one lives the partition stays alive and every prop that leaves
	// it is held, until the last hold ends: a walk over gathered results
	// that runs scripts (a gather, a layer's draw) can still reach them.
	class Hold {
	public:
		explicit	Hold				( VEXOPartition& partition );
					~Hold				();
					Hold				( const Hold& ) = delete;
		Hold&		operator=			( const Hold& ) = delete;

	private:
		VEXOPartition&	mPartition;
	};

	// The plane the levels are laid on, as TQBox names its planes.
	enum : uint32_t {
		PLANE_XY		= TQBox::PLANE_XY,
		PLANE_XZ		= TQBox::PLANE_XZ,
		PLANE_YZ		= TQBox::PLANE_ZY,
	};

	//----------------------------------------------------------------//
					VEXOPartition		();
					~VEXOPartition		() override;

	// Gives a prop without a priority the next one.
	void			AffirmPriority		( VEXOProp& prop );
	void			Clear				();
	// Each gather resets the buffer and returns the number of results; a
	// mask of 0 admits every prop, any other only props sharing a bit with it.
	uint32_t		GatherProps			( VEXOPartitionResultBuffer& results, VEXOProp* ignore, const TQBox& box, uint32_t mask );
	uint32_t		GatherProps			( VEXOPartitionResultBuffer& results, VEXOProp* ignore, const TQFrustum& frustum, uint32_t mask );
	uint32_t		GatherProps			( VEXOPartitionResultBuffer& results, VEXOProp* ignore, const TQMetaVec3D < float >& point, uint32_t mask );
	// The direction is of unit length.
	uint32_t		GatherProps			( VEXOPartitionResultBuffer& results, VEXOProp* ignore, const TQMetaVec3D < float >& origin, const TQMetaVec3D < float >& direction, uint32_t mask );
	uint32_t		GetPlane			() const { return this->mPlane; }
	uint32_t		GetTotalLevels		() const { return this->mLevels.Size (); }
	// Retains the prop, takes it from any other partition and schedules its
	// node update, which places it. False, changing nothing, for a layer
	// whose drawing would reach this partition again.
	bool			InsertProp			( VEXOProp& prop );
	bool			IsEmpty				( const VEXOProp& prop ) const;
	bool			IsGlobal			( const VEXOProp& prop ) const;
	bool			IsOversize			( const VEXOProp& prop ) const;
	// Whether a script has asked the partition for its props (picking).
	bool			WasQueried			() const { return this->mQueried; }
	// Whether drawing this partition's props reaches the partition: it is
	// this one, or a layer among the props draws a partition that does.
	// Insertions that would close a loop are refused, so the walk ends.
	bool			Reaches				( const VEXOPartition& partition ) const;
	void			RemoveProp			( VEXOProp& prop );
	// False, with the levels left as they were, when that many cannot be had.
	bool			ReserveLevels		( uint32_t count );
	// Nothing for an index past the reserved levels; false, the level left
	// as it was, when its cells cannot be had.
	bool			SetLevel			( uint32_t index, float cellSize, uint32_t width, uint32_t height );
	void			SetPlane			( uint32_t plane );
	// Places a prop whose bounds changed; status is one of VEXOProp's BOUNDS_*.
	void			UpdateProp			( VEXOProp& prop, uint32_t status );

protected:
	// Handed out from 0 up to 0x7FFFFFFF, then from 0 again.
	int32_t				mNextPriority = 0;

private:
	// Every prop into mEmptyProps, where it waits for its scheduled update.
	void			CollectProps		();
	// Runs walk ( VEXOPartitionGather& ) over the cells; point: a point
	// gather's point.
	template < typename WALK >
	uint32_t		Gather				( VEXOPartitionResultBuffer& results, const TQMetaVec3D < float >* point, WALK walk );
	void			RescheduleProps		();

	TQLeanArray < VEXOPartitionLevel >	mLevels;
	VEXOPartitionCell	mEmptyProps;
	VEXOPartitionCell	mGlobalProps;
	VEXOPartitionCell	mOversizeProps;
	// The layers among the props, the only way drawing a partition reaches another.
	std::vector < VEXOLayer* >	mLayers;
	uint32_t			mPlane = PLANE_XY;
	// Holds under way: a gather's or a draw's scripts may start another.
	// Props that leave meanwhile are held until the last one ends, so that
	// the walks can still tell that they left.
	uint32_t			mHolds = 0;
	std::vector < VEXOProp* >	mLeftDuringHolds;
	bool				mQueried = false;
};
