// The skeletal runtime's update on its own, as the skeleton class will run
// it each step: 100 skeletons of 30 bones, each with two tracks (track 0
// crossfades between a walk and a run every second, track 1 waves the
// upper half of the tree over it), advanced and applied by the animation
// player, then turned into world transforms. Counter: per_bone, the time
// of one update per bone.
#include "skeletal/spAnimationPlayer.h"
#include "skeletal/spMixTable.h"
#include "skeletal/spSkeletonInstance.h"
#include "skeletal/spSkeletonJsonLoader.h"
#include "skeletal/spSkeletonTemplate.h"
#include "skeletal/spTextureAtlas.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const int SKELETONS = 100;
const int BONES = 30;
const float STEP = 1.0f / 60.0f;
// Steps between switches of track 0, so that a crossfade is often under way.
const int SWITCH_STEPS = 60;

const char ATLAS [] = "parts.png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\npart\n"
	"  rotate: false\n  xy: 0, 0\n  size: 16, 16\n  orig: 16, 16\n  offset: 0, 0\n  index: -1\n";

//----------------------------------------------------------------//
std::string Bone ( int i ) {
	return "b" + std::to_string ( i );
}

//----------------------------------------------------------------//
// A rotate timeline of frameCount frames from 0 to 1 s, Bézier shaped.
std::string Rotate ( int frameCount, float amplitude ) {
	std::string frames;
	for ( int i = 0; i < frameCount; ++i ) {
		float time = ( float )i / ( float )( frameCount - 1 );
		frames += ( i ? ", " : "" ) + std::string ( "{\"time\": " ) + std::to_string ( time ) +
			", \"angle\": " + std::to_string (( i % 2 ) ? amplitude : -amplitude ) + ", \"curve\": [0.25, 0, 0.75, 1]}";
	}
	return "\"rotate\": [" + frames + "]";
}

//----------------------------------------------------------------//
// A binary tree of BONES bones with a slot and a region on each; walk
// turns and moves every bone, run turns every bone, wave the upper half.
std::string Skeleton () {

	std::string bones, slots, skin, walk, run, wave;
	for ( int i = 0; i < BONES; ++i ) {
		std::string name = Bone ( i );
		std::string parent = i ? ", \"parent\": \"" + Bone (( i - 1 ) / 2 ) + "\", \"x\": 12, \"rotation\": 15" : "";
		const char* comma = i ? ", " : "";
		bones += comma + std::string ( "{\"name\": \"" ) + name + "\"" + parent + "}";
		slots += comma + std::string ( "{\"name\": \"" ) + name + "\", \"bone\": \"" + name + "\", \"attachment\": \"part\"}";
		skin += comma + std::string ( "\"" ) + name + "\": {\"part\": {\"width\": 16, \"height\": 16}}";
		walk += comma + std::string ( "\"" ) + name + "\": {" + Rotate ( 3, 20 ) +
			", \"translate\": [{\"time\": 0, \"x\": 0, \"y\": 0}, {\"time\": 1, \"x\": 2, \"y\": 1}]}";
		run += comma + std::string ( "\"" ) + name + "\": {" + Rotate ( 5, 35 ) + "}";
		if ( i >= BONES / 2 ) {
			wave += ( i > BONES / 2 ? ", " : "" ) + std::string ( "\"" ) + name + "\": {" + Rotate ( 4, 45 ) + "}";
		}
	}
	return "{\"bones\": [" + bones + "], \"slots\": [" + slots + "], \"skins\": {\"default\": {" + skin + "}},"
		" \"animations\": {\"walk\": {\"bones\": {" + walk + "}}, \"run\": {\"bones\": {" + run + "}}, \"wave\": {\"bones\": {" + wave + "}}}}";
}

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
