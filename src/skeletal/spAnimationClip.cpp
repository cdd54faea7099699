// spAnimationClip: an animation's timelines, applied in order.
#include "skeletal/spAnimationClip.h"

#include "skeletal/spHooks.h"
#include "skeletal/spKeyTrack.h"

#include <cmath>

//----------------------------------------------------------------//
spAnimationClip* spNewAnimationClip ( const char* name, int timelineCount ) {

	spAnimationClip* clip = spNewRecord < spAnimationClip >();
	if ( !clip ) return nullptr;
	clip->name = spCopyString ( name );
	// The count only sizes the array, with a negative one taken as 0; it is not stored in the
	// clip.
	clip->timelines = static_cast < spKeyTrack** >( spAllocateZeroed (( size_t )( timelineCount > 0 ? timelineCount : 0 ), sizeof ( spKeyTrack* )));
	if ( !clip->name || !clip->timelines ) {
		spDisposeAnimationClip ( clip );
		return nullptr;
	}
	return clip;
}

//----------------------------------------------------------------//
void spDisposeAnimationClip ( spAnimationClip* clip ) {

	if ( !clip ) return;
	// Only the first timelineCount timelines are disposed, so the count has to cover each one
	// added. They go before the array that holds their pointers.
	for ( int i = 0; i < clip->timelineCount; ++i ) {
		spDisposeKeyTrack ( clip->timelines [ i ]);
	}
	spRelease ( clip->timelines );
	spRelease ( clip->name );
	spRelease ( clip );
}

//----------------------------------------------------------------//
void spApplyAnimation ( const spAnimationClip* clip, spSkeletonInstance* skeleton, float lastTime, float time, bool loop, spEventBuffer* events ) {
	spMixAnimation ( clip, skeleton, lastTime, time, loop, events, 1.0f );
}

//----------------------------------------------------------------//
void spMixAnimation ( const spAnimationClip* clip, spSkeletonInstance* skeleton, float lastTime, float time, bool loop, spEventBuffer* events, float alpha ) {

	// A clip without length is left unwrapped, as fmodf by 0 gives NaN.
	if ( loop && ( clip->duration != 0.0f )) {
		time = fmodf ( time, clip->duration );
		// Both times wrap separately, so lastTime can end up after time: with a duration of 2, a
		// step from 1.9 to 2.1 becomes 1.9 to 0.1. fmodf keeps the sign, so a new entry's lastTime
		// of -1 stays negative here.
		lastTime = fmodf ( lastTime, clip->duration );
	}
	// Array order matters: each timeline works on the pose the ones before it left.
	for ( int i = 0; i < clip->timelineCount; ++i ) {
		spApplyKeyTrack ( clip->timelines [ i ], skeleton, lastTime, time, events, alpha );
	}
}
