// VEXOPartitionGather: one gather's way from a partition's cells to the
// result buffer. The cells offer each prop that passed their own test. A
// prop whose point test or results can run a script (a script deck's
// bounds, a grid expanded for sorting) is kept, with every prop offered
// after it, until the walk is over: a script may change the partition, so
// none runs while its cells and levels are walked.
#pragma once

#include "foundation/TQMetaVec3D.h"
#include "scene/VEXOProp.h"

#include <cstdint>
#include <vector>

class VEXOPartition;
class VEXOPartitionResultBuffer;

class VEXOPartitionGather {
public:

	//----------------------------------------------------------------//
	// The point of a point gather, tested against each prop offered for it.
	explicit		VEXOPartitionGather	( VEXOPartitionResultBuffer& results, const TQMetaVec3D < float >* point = nullptr );

	// The kept props, in the order offered, each only if still in the
	// partition when its turn comes.
	void			Finish				( const VEXOPartition& partition );
	// pointTest: the prop holds the point only if its own test says so.
	// Inline, as the cells offer every prop they hold.
	void Offer ( VEXOProp& prop, uint32_t key, bool pointTest ) {
		bool scripted = ( pointTest && this->mPoint ) || prop.ExpandsForSort ();
		if ( this->mKept.empty () && !scripted ) {
			prop.AddToResults ( this->mResults, key );
			return;
		}
		this->mKept.push_back ({ &prop, key, pointTest && this->mPoint });
	}

private:

	struct Kept {
		VEXOProp*	mProp;
		uint32_t	mKey;
		bool		mPointTest;
	};

	void			Add					( VEXOProp& prop, uint32_t key, bool pointTest );

	VEXOPartitionResultBuffer&		mResults;
	const TQMetaVec3D < float >*	mPoint;
	std::vector < Kept >			mKept;
};
