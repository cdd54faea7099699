// spAnimationClip: a named list of timelines, applied to a skeleton
// instance at full strength or mixed with what is already posed.
#pragma once

struct spEventBuffer;
struct spKeyTrack;
struct spSkeletonInstance;

struct spAnimationClip {
	char*			name;
	float			duration;		// seconds: the largest last-frame time of its timelines
	int				timelineCount;
	spKeyTrack**	timelines;		// owned, in the order they were read
};

// Room for timelineCount timelines, none added yet; null when an allocation fails.
spAnimationClip*	spNewAnimationClip		( const char* name, int timelineCount );
void				spDisposeAnimationClip	( spAnimationClip* clip );

// A looping clip of some duration wraps both times first. events may be
// null: nothing fires then.
void				spApplyAnimation		( const spAnimationClip* clip, spSkeletonInstance* skeleton, float lastTime, float time, bool loop, spEventBuffer* events );
void				spMixAnimation			( const spAnimationClip* clip, spSkeletonInstance* skeleton, float lastTime, float time, bool loop, spEventBuffer* events, float alpha );
