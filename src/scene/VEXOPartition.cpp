// VEXOPartition: placement of props by their bounds, the four gathers and
// the partition's Lua queries.
#include "scene/VEXOPartition.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaBinding.h"
#include "scene/VEXOLayer.h"
#include "scene/VEXOPartitionGather.h"
#include "scene/VEXOPartitionResultMgr.h"
#include "scene/VEXOProp.h"

#include <algorithm>
#include <cmath>

namespace {

// The Lua queries consider every prop.
const uint32_t QUERY_MASK = 0xFFFFFFFF;

//----------------------------------------------------------------//
TQMetaVec3D < float > GetLuaVec3D ( VEXOLuaState& state, int idx ) {
	// Missing coordinates read as 0, so a script may pass x and y alone.
	TQMetaVec3D < float > vec;
	vec.Init ( state.GetValue < float >( idx, 0.0f ), state.GetValue < float >( idx + 1, 0.0f ), state.GetValue < float >( idx + 2, 0.0f ));
	return vec;
}

//----------------------------------------------------------------//
// False for a direction without length, which points nowhere.
bool GetLuaDirection ( VEXOLuaState& state, int idx, TQMetaVec3D < float >& direction ) {
	direction = GetLuaVec3D ( state, idx );
	float length = direction.Length ();
	// The negated comparison also turns away a length that is not a number; the second test stops
	// an infinite one. What is left is scaled to length 1: (3, 0, 4) has length 5 and becomes
	// (0.6, 0, 0.8).
	if ( !( length > 0.0f ) || !std::isfinite ( length )) return false;
	direction.Scale ( 1.0f / length );
	return true;
}


//----------------------------------------------------------------//
// The sort mode and its four scales from idx on, then the props in order.
int PushSortedProps ( VEXOLuaState& state, VEXOPartitionResultBuffer& results, int idx, uint32_t defaultMode ) {
	// An empty result pushes nothing, so the script gets no value. The return value is the number
	// of Lua results, as the binding's callers pass it straight on.
	if ( !results.GetTotalResults ()) return 0;
	uint32_t mode = state.GetValue < uint32_t >( idx, defaultMode );
	// The scales follow the mode in the order x, y, z and priority. Left out, they are 0, 0, 0 and
	// 1, so position has no weight and priority has all of it.
	results.PrepareResults ( mode,
		state.GetValue < float >( idx + 1, 0.0f ), state.GetValue < float >( idx + 2, 0.0f ),
		state.GetValue < float >( idx + 3, 0.0f ), state.GetValue < float >( idx + 4, 1.0f ));
	results.Sort ( mode );
	return results.PushResultProps ( state );
}

//----------------------------------------------------------------//
int PushProp ( VEXOLuaState& state, VEXOProp* prop ) {
	if ( !prop ) return 0;
	state.Push ( prop );
	return 1;
}

} // namespace

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOPartition, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// Runs a script's query on a buffer of its own: one made from a prop's
	// draw must not fill the buffer the layer is walking. Answers what the
	// query pushed; the partition notes that it is read.
	template < typename QUERY >
	static int Query ( VEXOPartition& partition, QUERY query ) {
		partition.mQueried = true;
		VEXOPartitionResultMgr* mgr = AffirmGlobal < VEXOPartitionResultMgr >();
		if ( !mgr ) return 0;
		// The lease lasts until this function returns, so the query has pushed its props to Lua
		// before the buffer goes back.
		VEXOPartitionResultMgr::Lease results ( *mgr );
		return query ( *results );
	}

	//----------------------------------------------------------------//
	// partition:insertProp ( prop )
	static int _insertProp ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOPartition, "UU" )
		VEXOProp* prop = state.GetLuaObject < VEXOProp >( 2, true );
		if ( !prop ) return 0;
		// The insert is refused when the prop is a layer whose own partition leads back to this
		// one.
		if ( !self->InsertProp ( *prop )) {
			VEXOLog ( L, VEXOLayer_PartitionLoop );
			return 0;
		}
		// InsertProp returns early for a prop that is already here, without scheduling anything;
		// this call makes sure of an update in that case too.
		prop->ScheduleUpdate ();
		return 0;
	}

	//----------------------------------------------------------------//
	// partition:propForPoint ( x, y [, z, sortMode, xScale, yScale, zScale, priorityScale ] )
	static int _propForPoint ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOPartition, "UNN" )

		return Query ( *self, [ & ]( VEXOPartitionResultBuffer& results ) {
			// Arguments 2 to 4 are the point, 5 is the sort mode and 6 to 9 are the scales. When
			// nothing is hit the script gets no value.
			if ( !self->GatherProps ( results, nullptr, GetLuaVec3D ( state, 2 ), QUERY_MASK )) return 0;
			results.PrepareResults ( state.GetValue < uint32_t >( 5, VEXOPartitionResultBuffer::SORT_PRIORITY_ASCENDING ),
				state.GetValue < float >( 6, 0.0f ), state.GetValue < float >( 7, 0.0f ),
				state.GetValue < float >( 8, 0.0f ), state.GetValue < float >( 9, 1.0f ));
			// Only one prop is wanted, so the best is picked from the prepared keys and the list
			// is not sorted.
			return PushProp ( state, results.FindBest ());
		});
	}

	//----------------------------------------------------------------//
	// partition:propForRay ( x, y [, z, dx, dy, dz ] )
	static int _propForRay ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOPartition, "UNN" )

		TQMetaVec3D < float > direction;
		// The direction is in arguments 5 to 7. If it is left out it reads as zero and the query
		// ends here, before a buffer is leased.
		if ( !GetLuaDirection ( state, 5, direction )) return 0;
		return Query ( *self, [ & ]( VEXOPartitionResultBuffer& results ) {
			// Unlike propForPoint this calls no PrepareResults, so FindBest works on what the ray
			// gather stored.
			if ( !self->GatherProps ( results, nullptr, GetLuaVec3D ( state, 2 ), direction, QUERY_MASK )) return 0;
			return PushProp ( state, results.FindBest ());
		});
	}

	//----------------------------------------------------------------//
	// partition:propListForPoint ( x, y [, z, sortMode, xScale, yScale, zScale, priorityScale ] )
	static int _propListForPoint ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOPartition, "UNN" )

		return Query ( *self, [ & ]( VEXOPartitionResultBuffer& results ) {
			// The count is not needed: PushSortedProps tests for an empty result itself. Without a
			// sort mode the props come in the order they were gathered.
			self->GatherProps ( results, nullptr, GetLuaVec3D ( state, 2 ), QUERY_MASK );
			return PushSortedProps ( state, results, 5, VEXOPartitionResultBuffer::SORT_NONE );
		});
	}

	//----------------------------------------------------------------//
	// partition:propListForRay ( x, y [, z, dx, dy, dz, sortMode, xScale, yScale, zScale, priorityScale ] )
	static int _propListForRay ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOPartition, "UNN" )

		TQMetaVec3D < float > direction;
		// This is checked before the query starts, since a ray without a direction can hit
		// nothing.
		if ( !GetLuaDirection ( state, 5, direction )) return 0;
		return Query ( *self, [ & ]( VEXOPartitionResultBuffer& results ) {
			self->GatherProps ( results, nullptr, GetLuaVec3D ( state, 2 ), direction, QUERY_MASK );
			// Mode 2 keeps the hit distance as the key: nearest first.
			return PushSortedProps ( state, results, 8, VEXOPartitionResultBuffer::SORT_KEY_ASCENDING );
		});
	}

	//----------------------------------------------------------------//
	// partition:propListForRect ( x1, y1, x2, y2 [, sortMode, xScale, yScale, zScale, priorityScale ] )
	static int _propListForRect ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOPartition, "UNNNN" )

		TQBox box;
		// The two corners may come in any order, because the box gather puts its own copy in
		// order. Both have z at 0, so the box is flat.
		box.mMin.Init ( state.GetValue < float >( 2, 0.0f ), state.GetValue < float >( 3, 0.0f ), 0.0f );
		box.mMax.Init ( state.GetValue < float >( 4, 0.0f ), state.GetValue < float >( 5, 0.0f ), 0.0f );
		return Query ( *self, [ & ]( VEXOPartitionResultBuffer& results ) {
			self->GatherProps ( results, nullptr, box, QUERY_MASK );
			return PushSortedProps ( state, results, 6, VEXOPartitionResultBuffer::SORT_NONE );
		});
	}

	//----------------------------------------------------------------//
	// partition:removeProp ( prop )
	static int _removeProp ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOPartition, "UU" )
		// The argument keeps the prop alive past the partition's release.
		VEXOProp* prop = state.GetLuaObject < VEXOProp >( 2, true );
		if ( prop ) {
			// A prop of another partition is left where it is: RemoveProp compares the owner
			// first.
			self->RemoveProp ( *prop );
			prop->ScheduleUpdate ();
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// partition:reserveLevels ( count )
	static int _reserveLevels ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOPartition, "UN" )
		if ( !self->ReserveLevels ( state.GetValue < uint32_t >( 2, 0 ))) {
			VEXOLog ( L, VEXO_ParserError_SS, "VEXOPartition", "too many levels to reserve; the levels are left as they were" );
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// partition:setLevel ( index, cellSize, width, height )
	static int _setLevel ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOPartition, "UNNNN" )

		uint32_t index = state.GetValue < uint32_t >( 2, 0 ) - 1;
		// Scripts count levels from 1. A missing or zero index wraps to 4294967295 in the
		// subtraction and fails this test like any other index past the end.
		if ( !VEXOLogMgr::CheckIndex ( index, self->GetTotalLevels (), L )) return 0;
		uint32_t width = 0;
		uint32_t height = 0;
		if ( !VEXOLuaReadCount ( state, 4, INT32_MAX, width ) || !VEXOLuaReadCount ( state, 5, INT32_MAX, height )) return 0;
		if ( !self->SetLevel ( index, state.GetValue < float >( 3, 0.0f ), width, height )) {
			// The cells are multiplied as doubles, since the product can pass 32 bits: 100000 by
			// 100000 is 10000000000.
			VEXOLog ( L, VEXO_ReserveRefused_F, ( double )width * ( double )height );
		}
		return 0;
	}

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( PLANE_XY ),
		VEXO_CONST ( PLANE_XZ ),
		VEXO_CONST ( PLANE_YZ ),
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Method < &VEXOPartition::Clear >( "clear" ),
		Handler ( "insertProp", _insertProp ),
		Handler ( "propForPoint", _propForPoint ),
		Handler ( "propForRay", _propForRay ),
		Handler ( "propListForPoint", _propListForPoint ),
		Handler ( "propListForRay", _propListForRay ),
		Handler ( "propListForRect", _propListForRect ),
		Handler ( "removeProp", _removeProp ),
		Handler ( "reserveLevels", _reserveLevels ),
		Handler ( "setLevel", _setLevel ),
		Method < &VEXOPartition::SetPlane >( "setPlane", PLANE_XY ).CheckSelfOnly (),
	};
};

//================================================================//
// VEXOPartition::Hold
//================================================================//

//----------------------------------------------------------------//
VEXOPartition::Hold::Hold ( VEXOPartition& partition ) :
	mPartition ( partition ) {

	// The retain keeps the partition itself alive; the count tells RemoveProp to keep the props
	// that leave. Holds may nest, as when a script queries a partition that is being walked.
	partition.Retain ();
	partition.mHolds++;
}

//----------------------------------------------------------------//
// The held props go before the partition's own last hold may.
VEXOPartition::Hold::~Hold () {

	VEXOPartition& partition = this->mPartition;
	// Only the outermost hold lets the props go, for an outer walk may still have pointers to
	// them. They are swapped into a local list first, so that whatever a release sets off cannot
	// change the vector under the loop.
	if ( --partition.mHolds == 0 ) {
		std::vector < VEXOProp* > released;
		released.swap ( partition.mLeftDuringHolds );
		for ( VEXOProp* prop : released ) {
			prop->Release ();
		}
	}
	partition.Release ();
}

//================================================================//
// VEXOPartition
//================================================================//

//----------------------------------------------------------------//
void VEXOPartition::AffirmPriority ( VEXOProp& prop ) {

	// A priority set earlier, by a script or by another partition, is kept, so a prop moved
	// between partitions holds its place in the order.
	if ( prop.mPriority != VEXOProp::PRIORITY_UNSET ) return;
	prop.mPriority = this->mNextPriority;
	// Adding as unsigned avoids signed overflow, and the mask drops the sign bit: after 2147483647
	// the next priority is 0, never a negative number.
	this->mNextPriority = ( int32_t )((( uint32_t )this->mNextPriority + 1 ) & 0x7FFFFFFF );
}

//----------------------------------------------------------------//
void VEXOPartition::Clear () {

	// A prop's mCell names one place: a cell of some level, or the oversize, global or empty list.
	// Going through all four kinds therefore reaches every placed prop.
	for ( VEXOPartitionLevel& level : this->mLevels ) {
		level.Clear ();
	}
	this->mOversizeProps.Clear ();
	this->mGlobalProps.Clear ();
	this->mEmptyProps.Clear ();
}

//----------------------------------------------------------------//
// Until their updates run, the collected props are found by no gather.
void VEXOPartition::CollectProps () {

	// Called before the levels or the plane change, because the cells the props sit in are about
	// to be replaced or to lose their meaning. Each caller must follow up with RescheduleProps, or
	// the props stay in the empty list, which the gathers do not visit.
	for ( VEXOPartitionLevel& level : this->mLevels ) {
		level.ExtractProps ( this->mEmptyProps );
	}
	this->mOversizeProps.ExtractProps ( this->mEmptyProps, nullptr );
	this->mGlobalProps.ExtractProps ( this->mEmptyProps, nullptr );
}

//----------------------------------------------------------------//
// The partition is held for the gather, and results whose prop left it
// while the gather ran its scripts are dropped. A caller that walks the
// results must hold the partition as long: its props die with it.
template < typename WALK >
uint32_t VEXOPartition::Gather ( VEXOPartitionResultBuffer& results, const TQMetaVec3D < float >* point, WALK walk ) {

	// While this hold lasts, a prop that leaves is retained by RemoveProp, so the pointers
	// collected in the results stay good even if a script drops the prop.
	Hold hold ( *this );
	results.Reset ();
	// An outer hold may already have props waiting in the list, so the size is noted and compared
	// later, not tested against zero: 3 before and 4 after means that one left during this gather.
	size_t left = this->mLeftDuringHolds.size ();

	VEXOPartitionGather gather ( results, point );
	walk ( gather );
	gather.Finish ( *this );

	if ( this->mLeftDuringHolds.size () != left ) {
		// Membership is asked of each prop as it is now, so one that was removed and put back
		// during the gather keeps its result.
		results.KeepResults ([ this ]( const VEXOProp& prop ) { return prop.mPartition == this; });
	}
	return results.GetTotalResults ();
}

//----------------------------------------------------------------//
uint32_t VEXOPartition::GatherProps ( VEXOPartitionResultBuffer& results, VEXOProp* ignore, const TQBox& box, uint32_t mask ) {

	// The copy is put in order, so callers may pass corners that are swapped.
	TQBox proper = box;
	proper.Bless ();
	return this->Gather ( results, nullptr, [ & ]( VEXOPartitionGather& gather ) {
		// Levels come first, then the oversize props, then the global ones, and the other gathers
		// keep the same order. Global props are filtered by the mask alone, as they have no box to
		// test; empty ones are not visited.
		for ( VEXOPartitionLevel& level : this->mLevels ) {
			level.GatherProps ( gather, ignore, proper, this->mPlane, mask );
		}
		this->mOversizeProps.GatherProps ( gather, ignore, proper, mask );
		this->mGlobalProps.GatherProps ( gather, ignore, mask );
	});
}

//----------------------------------------------------------------//
uint32_t VEXOPartition::GatherProps ( VEXOPartitionResultBuffer& results, VEXOProp* ignore, const TQFrustum& frustum, uint32_t mask ) {

	// The frustum is passed on as given. The levels also need the plane, which tells them how
	// world space lies on their cells.
	return this->Gather ( results, nullptr, [ & ]( VEXOPartitionGather& gather ) {
		for ( VEXOPartitionLevel& level : this->mLevels ) {
			level.GatherProps ( gather, ignore, frustum, this->mPlane, mask );
		}
		this->mOversizeProps.GatherProps ( gather, ignore, frustum, mask );
		this->mGlobalProps.GatherProps ( gather, ignore, mask );
	});
}

//----------------------------------------------------------------//
uint32_t VEXOPartition::GatherProps ( VEXOPartitionResultBuffer& results, VEXOProp* ignore, const TQMetaVec3D < float >& point, uint32_t mask ) {

	// The point goes to the gather object as well as to the cells; the other three gathers pass
	// null there.
	return this->Gather ( results, &point, [ & ]( VEXOPartitionGather& gather ) {
		for ( VEXOPartitionLevel& level : this->mLevels ) {
			level.GatherProps ( gather, ignore, point, this->mPlane, mask );
		}
		this->mOversizeProps.GatherProps ( gather, ignore, point, mask );
		this->mGlobalProps.GatherProps ( gather, ignore, mask );
	});
}

//----------------------------------------------------------------//
// Global props too must be hit: a ray has a nearest hit to report.
uint32_t VEXOPartition::GatherProps ( VEXOPartitionResultBuffer& results, VEXOProp* ignore, const TQMetaVec3D < float >& origin, const TQMetaVec3D < float >& direction, uint32_t mask ) {

	return this->Gather ( results, nullptr, [ & ]( VEXOPartitionGather& gather ) {
		// The levels get no plane here, unlike in the other gathers.
		for ( VEXOPartitionLevel& level : this->mLevels ) {
			level.GatherProps ( gather, ignore, origin, direction, mask );
		}
		this->mOversizeProps.GatherProps ( gather, ignore, origin, direction, mask );
		this->mGlobalProps.GatherProps ( gather, ignore, origin, direction, mask );
	});
}

//----------------------------------------------------------------//
bool VEXOPartition::InsertProp ( VEXOProp& prop ) {

	if ( prop.mPartition == this ) return true;

	VEXOLayer* layer = prop.AsType < VEXOLayer >();
	// A layer that shows a partition from which this one can be reached would make the partitions
	// contain each other. If A holds a layer showing B, a layer showing A cannot go into B. The
	// test comes before any change, so a refused prop stays where it was.
	if ( layer && layer->GetLayerPartition () && layer->GetLayerPartition ()->Reaches ( *this )) return false;

	// Retained before the old partition lets go, which may be its last hold.
	this->LuaRetain ( &prop );
	if ( prop.mPartition ) {
		prop.mPartition->RemoveProp ( prop );
	}
	this->AffirmPriority ( prop );
	// New props start in the empty list, where no gather finds them, until the update scheduled
	// below sends them through UpdateProp.
	this->mEmptyProps.InsertProp ( prop );
	prop.mPartition = this;
	if ( layer ) {
		// Layers are listed apart from the cells so that Reaches can follow them without searching
		// every prop.
		this->mLayers.push_back ( layer );
	}
	prop.ScheduleUpdate ();
	return true;
}

//----------------------------------------------------------------//
bool VEXOPartition::IsEmpty ( const VEXOProp& prop ) const {
	// Placement is told by the cell pointer alone, here and in the two tests below. A prop that no
	// cell holds answers false to all three.
	return prop.mCell == &this->mEmptyProps;
}

//----------------------------------------------------------------//
bool VEXOPartition::IsGlobal ( const VEXOProp& prop ) const {
	return prop.mCell == &this->mGlobalProps;
}

//----------------------------------------------------------------//
bool VEXOPartition::IsOversize ( const VEXOProp& prop ) const {
	return prop.mCell == &this->mOversizeProps;
}

//----------------------------------------------------------------//
bool VEXOPartition::Reaches ( const VEXOPartition& partition ) const {

	// A partition reaches itself, which is what stops a layer from being put into the very
	// partition it shows. The search then goes depth first through the layers, and it ends only as
	// long as these form no loop.
	if ( this == &partition ) return true;
	for ( const VEXOLayer* layer : this->mLayers ) {
		if ( layer->GetLayerPartition () && layer->GetLayerPartition ()->Reaches ( partition )) return true;
	}
	return false;
}

//----------------------------------------------------------------//
void VEXOPartition::RemoveProp ( VEXOProp& prop ) {

	if ( prop.mPartition != this ) return;
	// During a hold the prop gets an extra retain, taken before the release at the end, so that
	// results which still name it stay valid. The last hold gives it back.
	if ( this->mHolds ) {
		prop.Retain ();
		this->mLeftDuringHolds.push_back ( &prop );
	}
	if ( prop.mCell ) {
		prop.mCell->RemoveProp ( prop );
	}
	// Gather's check for props that left reads this field, so it must be cleared even though the
	// prop itself may live on.
	prop.mPartition = nullptr;
	// For a prop that is no layer the cast gives null. The list holds no nulls, so nothing is
	// found and nothing is erased.
	auto layer = std::find ( this->mLayers.begin (), this->mLayers.end (), prop.AsType < VEXOLayer >());
	if ( layer != this->mLayers.end ()) {
		this->mLayers.erase ( layer );
	}
	// This comes last because it may be the final hold: without a hold on the partition the prop
	// can be gone afterwards.
	this->LuaRelease ( &prop );
}

//----------------------------------------------------------------//
void VEXOPartition::RescheduleProps () {

	this->mEmptyProps.ScheduleProps ();
}

//----------------------------------------------------------------//
bool VEXOPartition::ReserveLevels ( uint32_t count ) {

	// The props leave the levels before the array is made anew. They are rescheduled even if that
	// fails, since by then they sit in the empty list and only an update brings them back.
	this->CollectProps ();
	bool reserved = this->mLevels.TryInit ( count );
	this->RescheduleProps ();
	return reserved;
}

//----------------------------------------------------------------//
bool VEXOPartition::SetLevel ( uint32_t index, float cellSize, uint32_t width, uint32_t height ) {

	if ( index >= this->mLevels.Size ()) return false;
	this->CollectProps ();
	// The props of all levels were collected, not just this one's, because a new cell size can
	// make another level the best fit for any of them.
	bool made = this->mLevels [ index ].Init ( cellSize, width, height );
	this->RescheduleProps ();
	return made;
}

//----------------------------------------------------------------//
void VEXOPartition::SetPlane ( uint32_t plane ) {

	// Setting the plane already in use would send every prop through an update for nothing.
	if ( plane == this->mPlane ) return;
	this->CollectProps ();
	this->mPlane = plane;
	this->RescheduleProps ();
}

//----------------------------------------------------------------//
void VEXOPartition::UpdateProp ( VEXOProp& prop, uint32_t status ) {

	// Cleared first, so that a prop which ends up global, empty or oversize does not keep the
	// level it had before.
	prop.mLevel = nullptr;

	if ( status == VEXOProp::BOUNDS_GLOBAL ) {
		this->mGlobalProps.InsertProp ( prop );
		return;
	}
	if ( status != VEXOProp::BOUNDS_FINITE ) {
		this->mEmptyProps.InsertProp ( prop );
		return;
	}

	TQRect rect = prop.mWorldBounds.GetRect ( this->mPlane );
	float extent = std::max ( std::fabs ( rect.mXMax - rect.mXMin ), std::fabs ( rect.mYMax - rect.mYMin ));
	// Only a prop without size on both axes counts as empty: 3 wide and 0 high has extent 3 and is
	// placed. The negated form sends an extent that is not a number here too.
	if ( !( extent > 0.0f )) {
		this->mEmptyProps.InsertProp ( prop );
		return;
	}

	// The smallest cells that hold the prop; the earliest of equal levels.
	VEXOPartitionLevel* best = nullptr;
	for ( VEXOPartitionLevel& level : this->mLevels ) {
		// If cells of 64 and of 128 can both hold the prop, 64 wins whatever the order of the
		// levels. The strict comparison keeps the first of two equal ones.
		if ( level.CanHold ( extent ) && ( !best || ( level.GetCellSize () < best->GetCellSize ()))) {
			best = &level;
		}
	}
	if ( best ) {
		best->PlaceProp ( prop, this->mPlane );
	}
	else {
		// No level can hold it, or there are none. The oversize list is handed to every gather, so
		// the prop is still found, without the help of a grid.
		this->mOversizeProps.InsertProp ( prop );
	}
}

//----------------------------------------------------------------//
VEXOPartition::VEXOPartition () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOPartition::~VEXOPartition () {

	// No Hold can be open at this point, since each one retains the partition.
	this->Clear ();
}
