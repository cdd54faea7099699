// VEXOPathFinder: an incremental best-first (A*) search from a start node to
// a target node over a path graph, run for a budget of expansions per call.
// It keeps the open and visited states, the weights of step cost and
// estimate, the heuristic and flags the graph reads, and the terrain rules:
// a mask that decides passability and weighted terrain cost.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaObject.h"
#include "foundation/TQLeanArray.h"

#include <cstdint>
#include <deque>
#include <map>
#include <unordered_set>
#include <utility>

class VEXOPathGraph;
class VEXOPathTerrainDeck;

//================================================================//
// VEXOPathWeight
//================================================================//
struct VEXOPathWeight {
	float	mDeltaScale = 0.0f;
	float	mPenaltyScale = 0.0f;
};

//================================================================//
// VEXOPathFinder
//================================================================//
class VEXOPathFinder : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:

	enum : uint32_t {
		MANHATTAN_DISTANCE,
		DIAGONAL_DISTANCE,
		EUCLIDEAN_DISTANCE,
	};

	enum : uint32_t {
		NO_DIAGONALS	= 1,
	};

	//----------------------------------------------------------------//
					VEXOPathFinder		();
					~VEXOPathFinder		() override;

	// False when a step onto that tile value is refused.
	bool			CheckMask			( int32_t terrain ) const;
	float			ComputeTerrainCost	( float moveCost, int32_t from, int32_t to ) const;
	// True while more expansions are needed; iterations below 1 run to the end.
	bool			FindPath			( int iterations );
	uint32_t		GetFlags			() const { return this->mFlags; }
	float			GetGWeight			() const { return this->mGWeight; }
	float			GetHWeight			() const { return this->mHWeight; }
	uint32_t		GetHeuristic		() const { return this->mHeuristic; }
	const TQLeanArray < int32_t >& GetPath () const { return this->mPath; }
	uint32_t		GetPathSize			() const { return this->mPath.Size (); }
	int32_t			GetTargetNode		() const { return this->mTargetNode; }
	void			Init				( int32_t startNode, int32_t targetNode );
	bool			IsVisited			( int32_t node ) const { return this->mVisited.count ( node ) != 0; }
	void			PushState			( int32_t node, float cost, float estimate );
	// False, with a log, when there is not the memory for count weights.
	bool			ReserveTerrainWeights	( uint32_t count, lua_State* L );
	void			SetGraph			( VEXOPathGraph* graph );
	void			SetTerrainDeck		( VEXOPathTerrainDeck* deck );
	// Index counts from 1; false, with a log, outside the reserved weights.
	bool			SetTerrainWeight	( uint32_t index, float deltaScale, float penaltyScale, lua_State* L );
	void			SetWeight			( float gWeight, float hWeight ) { this->mGWeight = gWeight; this->mHWeight = hWeight; }

private:
	struct State {
		int32_t		mNode;
		State*		mParent;
		float		mG;
		float		mScore;
	};

	// The open list's order: score first, then place in the list. The list
	// is turned around after every expansion and new states enter at its
	// head, so the head sits at the low places or at the high ones in turn.
	typedef std::pair < float, int64_t >	OpenKey;

	void			BuildPath			( const State& found );
	void			ClearStates			();
	State*			TakeBest			();

	VEXOPathTerrainDeck*		mTerrainDeck = nullptr;
	VEXOPathGraph*				mGraph = nullptr;
	TQLeanArray < VEXOPathWeight >	mWeights;
	TQLeanArray < int32_t >		mPath;

	std::deque < State >		mStates;	// every state of the search; stable addresses
	std::map < OpenKey, State* > mOpen;
	std::unordered_set < int32_t > mVisited;
	bool						mHeadIsLow = true;
	int64_t						mLowPlace = 0;
	int64_t						mHighPlace = 0;
	bool						mDone = false;

	int32_t			mStartNode = 0;
	int32_t			mTargetNode = 0;
	State*			mCurrent = nullptr;
	uint32_t		mTerrainMask = 0xFFFFFFFF;
	uint32_t		mHeuristic = MANHATTAN_DISTANCE;
	uint32_t		mFlags = 0;
	float			mGWeight = 1.0f;
	float			mHWeight = 1.0f;
};
