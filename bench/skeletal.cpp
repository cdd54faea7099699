// The skeletal runtime's update on its own, as the skeleton class runs it
// each step (bench_skeletal_lua times the same crowd through the class):
// 100 skeletons of 30 bones, each with two tracks (track 0 crossfades
// between a walk and a run every second, track 1 waves the upper half of
// the tree over it), advanced and applied by the animation player, then
// turned into world transforms. Counter: per_bone, the time of one update
// per bone.
#include "skeletal/spAnimationPlayer.h"
#include "skeletal/spMixTable.h"
#include "skeletal/spSkeletonInstance.h"
#include "skeletal/spSkeletonJsonLoader.h"
#include "skeletal/spSkeletonTemplate.h"
#include "skeletal/spTextureAtlas.h"

#include "BenchSkeleton.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

using namespace BenchSkeleton;

//----------------------------------------------------------------//
struct Crowd {

	spTextureAtlas*		mAtlas = nullptr;
	spSkeletonTemplate*	mDefinition = nullptr;
	spMixTable*			mMixes = nullptr;
	std::vector < spSkeletonInstance* >	mSkeletons;
	std::vector < spAnimationPlayer* >	mPlayers;
	spAnimationClip*	mWalk = nullptr;
	spAnimationClip*	mRun = nullptr;

	Crowd () {
		this->mAtlas = spReadAtlas ( ATLAS, ( int )sizeof ( ATLAS ) - 1, "" );
		spSkeletonJsonLoader* loader = spNewSkeletonJsonLoader ( this->mAtlas );
		this->mDefinition = spReadSkeletonData ( loader, Skeleton ().c_str ());
		if ( !this->mDefinition ) {
			fprintf ( stderr, "skeleton: %s\n", loader->error ? loader->error : "?" );
		}
		spDisposeSkeletonJsonLoader ( loader );
		if ( !this->mDefinition ) return;

		this->mWalk = spFindAnimation ( this->mDefinition, "walk" );
		this->mRun = spFindAnimation ( this->mDefinition, "run" );
		this->mMixes = spNewMixTable ( this->mDefinition );
		spSetMix ( this->mMixes, this->mWalk, this->mRun, 0.3f );
		spSetMix ( this->mMixes, this->mRun, this->mWalk, 0.3f );

		for ( int i = 0; i < SKELETONS; ++i ) {
			spSkeletonInstance* skeleton = spNewSkeletonInstance ( this->mDefinition );
			spAnimationPlayer* player = spNewAnimationPlayer ( this->mMixes );
			spSetAnimation ( player, 0, this->mWalk, true );
			spSetAnimation ( player, 1, spFindAnimation ( this->mDefinition, "wave" ), true );
			// Each skeleton at its own phase.
			spUpdatePlayer ( player, ( float )i * 0.013f );
			this->mSkeletons.push_back ( skeleton );
			this->mPlayers.push_back ( player );
		}
	}

	~Crowd () {
		for ( spAnimationPlayer* player : this->mPlayers ) spDisposeAnimationPlayer ( player );
		for ( spSkeletonInstance* skeleton : this->mSkeletons ) spDisposeSkeletonInstance ( skeleton );
		spDisposeMixTable ( this->mMixes );
		spDisposeSkeletonTemplate ( this->mDefinition );
		spDisposeAtlas ( this->mAtlas );
	}

	void Update ( int step ) {
		for ( size_t i = 0; i < this->mSkeletons.size (); ++i ) {
			spAnimationPlayer* player = this->mPlayers [ i ];
			if (( step + ( int )i ) % SWITCH_STEPS == 0 ) {
				spPlaybackEntry* current = player->tracks [ 0 ];
				spSetAnimation ( player, 0, ( current && current->animation == this->mWalk ) ? this->mRun : this->mWalk, true );
			}
			spUpdatePlayer ( player, STEP );
			spApplyPlayer ( player, this->mSkeletons [ i ]);
			spUpdateWorldTransform ( this->mSkeletons [ i ]);
		}
	}
};

//----------------------------------------------------------------//
void BM_SkeletonUpdate ( benchmark::State& state ) {

	Crowd crowd;
	if ( !crowd.mDefinition ) {
		state.SkipWithError ( "the benchmark's skeleton did not load" );
		return;
	}
	int step = 0;
	for ( auto _ : state ) {
		crowd.Update ( step++ );
		benchmark::DoNotOptimize ( crowd.mSkeletons.back ()->bones [ BONES - 1 ]->worldX );
	}
	state.counters [ "per_bone" ] = benchmark::Counter (
		( double )( SKELETONS * BONES ),
		benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert );
}
BENCHMARK ( BM_SkeletonUpdate )->Unit ( benchmark::kMicrosecond );

} // namespace
