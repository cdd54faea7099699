// VEXOPartitionGather: offered props straight to the results, or kept for
// after the walk.
#include "scene/VEXOPartitionGather.h"

#include "scene/VEXOPartitionResultBuffer.h"
#include "scene/VEXOProp.h"

//----------------------------------------------------------------//
void VEXOPartitionGather::Add ( VEXOProp& prop, uint32_t key, bool pointTest ) {

	if ( pointTest ) {
		// The prop rewrites the point into its own space.
		TQMetaVec3D < float > local = *this->mPoint;
		if ( !prop.Inside ( local, 0.0f )) return;
	}
	prop.AddToResults ( this->mResults, key );
}

//----------------------------------------------------------------//
// A prop that left while an earlier one ran its script is still alive: the
// partition holds the props that leave it until its gathers are done.
void VEXOPartitionGather::Finish ( const VEXOPartition& partition ) {

	for ( const Kept& kept : this->mKept ) {
		if ( kept.mProp->GetPartition () == &partition ) {
			this->Add ( *kept.mProp, kept.mKey, kept.mPointTest );
		}
	}
	this->mKept.clear ();
}

//----------------------------------------------------------------//
VEXOPartitionGather::VEXOPartitionGather ( VEXOPartitionResultBuffer& results, const TQMetaVec3D < float >* point ) :
	mResults ( results ),
	mPoint ( point ) {
}
