// VEXOPartitionResultBuffer: the props a partition gather found, with what
// each is sorted by, turned into the order a layer draws them in or a query
// returns them in: by priority, location, a weighted sum of both, the gather's
// own key, or the boxes' front-to-back relation (ISO). One buffer serves every
// gather of a context in turn; its storage grows and is never given back.
#pragma once

#include "foundation/TQBox.h"
#include "foundation/TQLeanArray.h"
#include "foundation/TQMetaVec3D.h"

#include <lua.h>

#include <cstdint>

class VEXOProp;

//================================================================//
// VEXOPartitionResult
//================================================================//
struct VEXOPartitionResult {
	uint32_t				mKey;
	VEXOProp*				mProp;			// not retained: valid until the next gather
	int32_t					mSubPrimID;		// -1 for the whole prop, else a grid cell address
	int32_t					mPriority;
	TQMetaVec3D < float >	mLoc;
	TQBox					mBounds;
};

//================================================================//
// VEXOPartitionResultBuffer
//================================================================//
class VEXOPartitionResultBuffer {
public:

	// Sort modes, the layer's SORT_* values: the low bits pick the key, bit
	// 31 makes the order descending.
	enum : uint32_t {
		SORT_NONE				= 0,
		SORT_ISO				= 1,
		SORT_KEY_ASCENDING		= 2,
		SORT_PRIORITY_ASCENDING	= 3,
		SORT_X_ASCENDING		= 4,
		SORT_Y_ASCENDING		= 5,
		SORT_Z_ASCENDING		= 6,
		SORT_VECTOR_ASCENDING	= 7,
		SORT_DESCENDING			= 0x80000000,
	};

	// Capacity grows to whole multiples of this many results.
	static const uint32_t BLOCK_SIZE = 512;

	//----------------------------------------------------------------//
	// The prop of the gathered result with the largest key, the first of
	// equal keys; null without results.
	VEXOProp*		FindBest			() const;
	// Keys whose unsigned order is the order of the floats (-0 just below +0).
	static uint32_t	FloatKey			( float value );
	uint32_t		GetCapacity			() const { return this->mMainBuffer.Size (); }
	// The results in their current order: gather order until Sort.
	const VEXOPartitionResult* GetResults () const { return this->mResults ? this->mResults : this->mMainBuffer.Data (); }
	uint32_t		GetTotalResults		() const { return this->mTotalResults; }
	// True when the results are sorted in place, with no copy made.
	bool			IsInMainBuffer		() const { return this->GetResults () == this->mMainBuffer.Data (); }
	void			PrepareResults		( uint32_t mode, float xScale = 0.0f, float yScale = 0.0f, float zScale = 0.0f, float priorityScale = 1.0f );
	// Every gathered prop passes here: the buffer grows out of line.
	void			PushResult			( VEXOProp* prop, uint32_t key, int32_t subPrimID, int32_t priority, const TQMetaVec3D < float >& loc, const TQBox& bounds ) {
		uint32_t index = this->mTotalResults;
		if (( index >= this->mMainBuffer.Size ()) && !this->Grow ( index )) return;
		VEXOPartitionResult& result = this->mMainBuffer [ index ];
		result.mKey = key;
		result.mProp = prop;
		result.mSubPrimID = subPrimID;
		result.mPriority = priority;
		result.mLoc = loc;
		result.mBounds = bounds;
		this->mTotalResults = index + 1;
	}
	// Pushes each result's prop in the current order and returns the count;
	// nothing, with a log, when the Lua stack cannot take them all.
	int				PushResultProps		( lua_State* L ) const;
	// Drops, in gather order, the results whose prop keep ( prop ) refuses.
	template < typename KEEP >
	void			KeepResults			( KEEP keep ) {
		uint32_t kept = 0;
		for ( uint32_t i = 0; i < this->mTotalResults; ++i ) {
			if ( keep ( *this->mMainBuffer [ i ].mProp )) {
				this->mMainBuffer [ kept++ ] = this->mMainBuffer [ i ];
			}
		}
		this->mTotalResults = kept;
		this->mResults = nullptr;
	}
	void			Reset				();
	uint32_t		Sort				( uint32_t mode );

private:
	bool			AffirmSwapBuffer	();
	// Room for the result at index; false when there can be none.
	bool			Grow				( uint32_t index );
	uint32_t		SortResultsIso		();
	uint32_t		SortResultsLinear	();

	TQLeanArray < VEXOPartitionResult >	mMainBuffer;
	TQLeanArray < VEXOPartitionResult >	mSwapBuffer;
	// The ISO sort's list links, one per result.
	TQLeanArray < uint32_t >			mIsoLinks;
	VEXOPartitionResult*				mResults = nullptr;
	uint32_t							mTotalResults = 0;
};
