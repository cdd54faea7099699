// VEXOPartitionCell: list upkeep and the per-cell tests of every gather.
#include "scene/VEXOPartitionCell.h"

#include "foundation/TQFrustum.h"
#include "foundation/TQIntersect.h"
#include "foundation/TQPrefetch.h"
#include "scene/VEXOPartition.h"
#include "scene/VEXOPartitionGather.h"
#include "scene/VEXOPartitionResultBuffer.h"
#include "scene/VEXOProp.h"

#include <cstddef>

namespace {

// How many props on the gather asks for: a prop's test is short, so the
// lines need some turns to come in.
const size_t PREFETCH_AHEAD = 6;

} // namespace

//----------------------------------------------------------------//
void VEXOPartitionCell::Clear () {

	// Leaving may release the prop's last reference, taking its link along.
	TQLeanLink < VEXOProp* >* link = this->mProps.Head ();
	while ( link ) {
		TQLeanLink < VEXOProp* >* next = link->Next ();
		VEXOProp* prop = link->Data ();
		if ( prop->mPartition ) {
			prop->mPartition->RemoveProp ( *prop );
		}
		else {
			this->RemoveProp ( *prop );
		}
		link = next;
	}
}

//----------------------------------------------------------------//
// One prop at a time: joining whole lists would walk dest again for every cell.
void VEXOPartitionCell::ExtractProps ( VEXOPartitionCell& dest, VEXOPartitionLevel* level ) {

	if ( &dest == this ) return;
	while ( TQLeanLink < VEXOProp* >* link = this->mProps.Head ()) {
		VEXOProp* prop = link->Data ();
		dest.mProps.PushBack ( *link );
		prop->mCell = &dest;
		prop->mLevel = level;
	}
}

//----------------------------------------------------------------//
// Nothing here runs a script: the gather keeps what could for later, and
// the list stays as it is, so a link some props on can be followed ahead.
// Each prop ahead has what the gather reads of it asked for, and is followed
// to the next a turn later, once its line had a prop's test to arrive in.
template < typename ACCEPT >
void VEXOPartitionCell::Gather ( VEXOPartitionGather& gather, VEXOProp* ignore, uint32_t mask, bool pointTest, ACCEPT accept ) {

	const TQLeanLink < VEXOProp* >* ahead = this->mProps.Head ();
	if ( ahead ) {
		PrefetchGathered ( *ahead->Data ());
	}
	for ( size_t i = 0; ahead && ( i < PREFETCH_AHEAD ); ++i ) {
		ahead = ahead->Next ();
		if ( ahead ) {
			PrefetchGathered ( *ahead->Data ());
		}
	}
	for ( TQLeanLink < VEXOProp* >* link = this->mProps.Head (); link; link = link->Next ()) {
		if ( ahead ) {
			ahead = ahead->Next ();
			if ( ahead ) {
				PrefetchGathered ( *ahead->Data ());
			}
		}
		VEXOProp* prop = link->Data ();
		if (( prop == ignore ) || ( mask && !( mask & prop->mMask ))) continue;
		uint32_t key = 0;
		if ( accept ( *prop, key )) {
			gather.Offer ( *prop, key, pointTest );
		}
	}
}

//----------------------------------------------------------------//
void VEXOPartitionCell::GatherProps ( VEXOPartitionGather& gather, VEXOProp* ignore, uint32_t mask ) {

	this->Gather ( gather, ignore, mask, false, []( VEXOProp&, uint32_t& ) { return true; });
}

//----------------------------------------------------------------//
void VEXOPartitionCell::GatherProps ( VEXOPartitionGather& gather, VEXOProp* ignore, const TQBox& box, uint32_t mask ) {

	this->Gather ( gather, ignore, mask, false, [ &box ]( VEXOProp& prop, uint32_t& ) {
		return prop.mWorldBounds.Overlap ( box );
	});
}

//----------------------------------------------------------------//
void VEXOPartitionCell::GatherProps ( VEXOPartitionGather& gather, VEXOProp* ignore, const TQFrustum& frustum, uint32_t mask ) {

	this->Gather ( gather, ignore, mask, false, [ &frustum ]( VEXOProp& prop, uint32_t& ) {
		return !frustum.Cull ( prop.mWorldBounds );
	});
}

//----------------------------------------------------------------//
void VEXOPartitionCell::GatherProps ( VEXOPartitionGather& gather, VEXOProp* ignore, const TQMetaVec3D < float >& point, uint32_t mask ) {

	// The prop's own test of the point follows in the gather.
	this->Gather ( gather, ignore, mask, true, [ &point ]( VEXOProp& prop, uint32_t& ) {
		return prop.mWorldBounds.Contains ( point );
	});
}

//----------------------------------------------------------------//
void VEXOPartitionCell::GatherProps ( VEXOPartitionGather& gather, VEXOProp* ignore, const TQMetaVec3D < float >& origin, const TQMetaVec3D < float >& direction, uint32_t mask ) {

	this->Gather ( gather, ignore, mask, false, [ &origin, &direction ]( VEXOProp& prop, uint32_t& key ) {
		float distance;
		if ( TQIntersect::RayToBox ( prop.mWorldBounds, origin, direction, distance ) != 0 ) return false;
		key = VEXOPartitionResultBuffer::FloatKey ( distance );
		return true;
	});
}

//----------------------------------------------------------------//
void VEXOPartitionCell::InsertProp ( VEXOProp& prop ) {

	if ( prop.mCell == this ) return;
	this->mProps.PushBack ( prop.mLinkInCell );
	prop.mCell = this;
}

//----------------------------------------------------------------//
void VEXOPartitionCell::PrefetchGathered ( const VEXOProp& prop ) {

	const char* first = reinterpret_cast < const char* >( &prop.mPartition );
	const char* last = reinterpret_cast < const char* >( &prop.mFlags + 1 );
	TQPrefetch ( first, ( size_t )( last - first ));
	TQPrefetch ( &prop.GetLocalToWorldMtx ().m [ 9 ], 3 * sizeof ( float ));
}

//----------------------------------------------------------------//
void VEXOPartitionCell::RemoveProp ( VEXOProp& prop ) {

	if ( prop.mCell != this ) return;
	this->mProps.Remove ( prop.mLinkInCell );
	prop.mCell = nullptr;
}

//----------------------------------------------------------------//
void VEXOPartitionCell::ScheduleProps () {

	for ( TQLeanLink < VEXOProp* >* link = this->mProps.Head (); link; link = link->Next ()) {
		link->Data ()->ScheduleUpdate ();
	}
}
