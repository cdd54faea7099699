// VEXOPartitionResultMgr: the context's partition result buffers. A gather
// fills one that no one is walking: the outermost gather the first buffer,
// and a query a prop's draw makes, or a layer drawn inside another layer's
// pass, the next one, while the outer pass still walks its own. Buffers are
// kept and reused, so a frame allocates only when it gathers more than ever.
#pragma once

#include "core/VEXOObject.h"
#include "scene/VEXOPartitionResultBuffer.h"

#include <memory>
#include <vector>

class VEXOPartitionResultMgr : public virtual VEXOObject {
public:

	//================================================================//
	// Lease
	//================================================================//
	// A buffer for one scope: no other gather fills it until the lease ends.
	class Lease {
	public:
		explicit	Lease				( VEXOPartitionResultMgr& mgr );
					~Lease				();
					Lease				( const Lease& ) = delete;
		Lease&		operator=			( const Lease& ) = delete;

		VEXOPartitionResultBuffer& operator* () const { return this->mBuffer; }
		VEXOPartitionResultBuffer* operator-> () const { return &this->mBuffer; }

	private:
		VEXOPartitionResultMgr&		mMgr;
		VEXOPartitionResultBuffer&	mBuffer;
	};

	//----------------------------------------------------------------//
					VEXOPartitionResultMgr	();

	// The buffer the outermost gather fills.
	VEXOPartitionResultBuffer&	GetBuffer	() { return *this->mBuffers.front (); }
	const char*		TypeName			() const override { return "VEXOPartitionResultMgr"; }

private:
	VEXOPartitionResultBuffer&	TakeBuffer	();

	// Owned one by one, so a buffer stays put while more are added.
	std::vector < std::unique_ptr < VEXOPartitionResultBuffer > > mBuffers;
	size_t			mLeased = 0;
};
