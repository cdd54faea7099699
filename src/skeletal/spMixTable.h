// spMixTable: how long the animation player crossfades from one animation
// to the next, keyed by the two animations (by pointer; null is a key too).
#pragma once

struct spAnimationClip;
struct spMixFrom;
struct spSkeletonTemplate;

struct spMixTable {
	spSkeletonTemplate*	skeletonData;	// whose animations are keyed; not owned
	spMixFrom*		entries;		// one per "from" animation, newest first
};

// Null when an allocation fails.
spMixTable*			spNewMixTable			( spSkeletonTemplate* skeletonData );
void				spDisposeMixTable		( spMixTable* table );
// Replaces an earlier duration of the pair; false when an allocation fails.
bool				spSetMix				( spMixTable* table, const spAnimationClip* from, const spAnimationClip* to, float duration );
// 0 for a pair without a duration.
float				spGetMix				( const spMixTable* table, const spAnimationClip* from, const spAnimationClip* to );
