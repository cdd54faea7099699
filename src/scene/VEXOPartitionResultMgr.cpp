// VEXOPartitionResultMgr: handing out the buffer of each gather in turn.
#include "scene/VEXOPartitionResultMgr.h"

//================================================================//
// VEXOPartitionResultMgr::Lease
//================================================================//

//----------------------------------------------------------------//
VEXOPartitionResultMgr::Lease::Lease ( VEXOPartitionResultMgr& mgr ) :
	mMgr ( mgr ),
	mBuffer ( mgr.TakeBuffer ()) {
}

//----------------------------------------------------------------//
VEXOPartitionResultMgr::Lease::~Lease () {

	--this->mMgr.mLeased;
}

//================================================================//
// VEXOPartitionResultMgr
//================================================================//

//----------------------------------------------------------------//
VEXOPartitionResultMgr::VEXOPartitionResultMgr () {

	this->mBuffers.push_back ( std::make_unique < VEXOPartitionResultBuffer >());
}

//----------------------------------------------------------------//
// Leases end in the reverse order of their start, so the buffers in use
// are always the first mLeased.
VEXOPartitionResultBuffer& VEXOPartitionResultMgr::TakeBuffer () {

	if ( this->mLeased == this->mBuffers.size ()) {
		this->mBuffers.push_back ( std::make_unique < VEXOPartitionResultBuffer >());
	}
	return *this->mBuffers [ this->mLeased++ ];
}
